#pragma once

// How the rest of the app reaches the database: the database object and one provider per data-access
// object, all kept alive for the whole run. A restore closes the database, replaces the file and
// invalidates appDatabaseProvider; everything below then rebuilds against the new database object.

#include "app/core/database/app_database.h"
#include "app/core/state/provider.h"
#include "app/core/storage/app_data_directory_provider.h"

#include <memory>

namespace orvel {

inline const Provider<std::shared_ptr<AppDatabase>> appDatabaseProvider{
    "appDatabaseProvider", [](Ref& ref) {
        const QString directory = ref.watch(appDataDirectoryProvider);
        auto database = std::make_shared<AppDatabase>([directory] { return directory; });
        // Closing twice (after a restore closed it already) is harmless.
        ref.onDispose([database] { database->closeSoon(); });
        return database;
    }};

// A data-access provider hands out the object of the current database:
//   inline const Provider<TasksDao*> tasksDaoProvider{
//       "tasksDaoProvider", [](Ref& ref) { return &ref.watch(appDatabaseProvider)->tasksDao(); }};
// Each data-access object adds its providers below.

inline const Provider<MeetingsDao*> meetingsDaoProvider{
    "meetingsDaoProvider", [](Ref& ref) { return &ref.watch(appDatabaseProvider)->meetingsDao(); }};
inline const Provider<MeetingRecordingsDao*> meetingRecordingsDaoProvider{
    "meetingRecordingsDaoProvider",
    [](Ref& ref) { return &ref.watch(appDatabaseProvider)->meetingRecordingsDao(); }};
inline const Provider<CalendarAccountsDao*> calendarAccountsDaoProvider{
    "calendarAccountsDaoProvider",
    [](Ref& ref) { return &ref.watch(appDatabaseProvider)->calendarAccountsDao(); }};
inline const Provider<CalendarSubscriptionsDao*> calendarSubscriptionsDaoProvider{
    "calendarSubscriptionsDaoProvider",
    [](Ref& ref) { return &ref.watch(appDatabaseProvider)->calendarSubscriptionsDao(); }};
inline const Provider<TasksDao*> tasksDaoProvider{
    "tasksDaoProvider", [](Ref& ref) { return &ref.watch(appDatabaseProvider)->tasksDao(); }};

inline const Provider<AgentRunsDao*> agentRunsDaoProvider{
    "agentRunsDaoProvider", [](Ref& ref) { return &ref.watch(appDatabaseProvider)->agentRunsDao(); }};
inline const Provider<NotesDao*> notesDaoProvider{
    "notesDaoProvider", [](Ref& ref) { return &ref.watch(appDatabaseProvider)->notesDao(); }};
inline const Provider<ArticlesDao*> articlesDaoProvider{
    "articlesDaoProvider", [](Ref& ref) { return &ref.watch(appDatabaseProvider)->articlesDao(); }};
inline const Provider<GithubConnectionsDao*> githubConnectionsDaoProvider{
    "githubConnectionsDaoProvider",
    [](Ref& ref) { return &ref.watch(appDatabaseProvider)->githubConnectionsDao(); }};
inline const Provider<ProjectRoutingDecisionsDao*> projectRoutingDecisionsDaoProvider{
    "projectRoutingDecisionsDaoProvider",
    [](Ref& ref) { return &ref.watch(appDatabaseProvider)->projectRoutingDecisionsDao(); }};
inline const Provider<TimeEntriesDao*> timeEntriesDaoProvider{
    "timeEntriesDaoProvider", [](Ref& ref) { return &ref.watch(appDatabaseProvider)->timeEntriesDao(); }};
inline const Provider<WorkSessionsDao*> workSessionsDaoProvider{
    "workSessionsDaoProvider", [](Ref& ref) { return &ref.watch(appDatabaseProvider)->workSessionsDao(); }};

} // namespace orvel
