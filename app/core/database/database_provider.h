#pragma once

// How the rest of the app reaches the database: the database object and one provider per data-access
// object, all kept alive for the whole run. A restore closes the database, replaces the file and
// invalidates appDatabaseProvider; everything below then rebuilds against the new database object.

#include "app/core/database/app_database.h"
#include "app/core/database/daos/day_plan_dismissals_dao.h"
#include "app/core/database/daos/day_reflections_dao.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/search_dao.h"
#include "app/core/database/daos/sent_nudges_dao.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/daos/spaces_dao.h"
#include "app/core/database/daos/untracked_gap_dismissals_dao.h"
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

// Data-access objects are handed out as shared pointers that keep their database alive. An
// object kept across a restore then fails with DatabaseClosedError instead of dangling, and a new
// database can never reuse the address of an old object, which would make the provider's value look
// unchanged and leave its watchers (live queries) on the closed database.
template <typename Dao, Dao& (AppDatabase::*getter)() const>
std::shared_ptr<Dao> daoOfDatabase(const std::shared_ptr<AppDatabase>& database) {
    return std::shared_ptr<Dao>(database, &((*database).*getter)());
}

inline const Provider<std::shared_ptr<MeetingsDao>> meetingsDaoProvider{
    "meetingsDaoProvider", [](Ref& ref) {
        return daoOfDatabase<MeetingsDao, &AppDatabase::meetingsDao>(ref.watch(appDatabaseProvider));
    }};
inline const Provider<std::shared_ptr<MeetingRecordingsDao>> meetingRecordingsDaoProvider{
    "meetingRecordingsDaoProvider", [](Ref& ref) {
        return daoOfDatabase<MeetingRecordingsDao, &AppDatabase::meetingRecordingsDao>(
            ref.watch(appDatabaseProvider));
    }};
inline const Provider<std::shared_ptr<CalendarAccountsDao>> calendarAccountsDaoProvider{
    "calendarAccountsDaoProvider", [](Ref& ref) {
        return daoOfDatabase<CalendarAccountsDao, &AppDatabase::calendarAccountsDao>(
            ref.watch(appDatabaseProvider));
    }};
inline const Provider<std::shared_ptr<CalendarSubscriptionsDao>> calendarSubscriptionsDaoProvider{
    "calendarSubscriptionsDaoProvider", [](Ref& ref) {
        return daoOfDatabase<CalendarSubscriptionsDao, &AppDatabase::calendarSubscriptionsDao>(
            ref.watch(appDatabaseProvider));
    }};
inline const Provider<std::shared_ptr<TasksDao>> tasksDaoProvider{
    "tasksDaoProvider",
    [](Ref& ref) { return daoOfDatabase<TasksDao, &AppDatabase::tasksDao>(ref.watch(appDatabaseProvider)); }};

inline const Provider<std::shared_ptr<AgentRunsDao>> agentRunsDaoProvider{
    "agentRunsDaoProvider", [](Ref& ref) {
        return daoOfDatabase<AgentRunsDao, &AppDatabase::agentRunsDao>(ref.watch(appDatabaseProvider));
    }};
inline const Provider<std::shared_ptr<NotesDao>> notesDaoProvider{
    "notesDaoProvider",
    [](Ref& ref) { return daoOfDatabase<NotesDao, &AppDatabase::notesDao>(ref.watch(appDatabaseProvider)); }};
inline const Provider<std::shared_ptr<ArticlesDao>> articlesDaoProvider{
    "articlesDaoProvider", [](Ref& ref) {
        return daoOfDatabase<ArticlesDao, &AppDatabase::articlesDao>(ref.watch(appDatabaseProvider));
    }};
inline const Provider<std::shared_ptr<GithubConnectionsDao>> githubConnectionsDaoProvider{
    "githubConnectionsDaoProvider", [](Ref& ref) {
        return daoOfDatabase<GithubConnectionsDao, &AppDatabase::githubConnectionsDao>(
            ref.watch(appDatabaseProvider));
    }};
inline const Provider<std::shared_ptr<ProjectRoutingDecisionsDao>> projectRoutingDecisionsDaoProvider{
    "projectRoutingDecisionsDaoProvider", [](Ref& ref) {
        return daoOfDatabase<ProjectRoutingDecisionsDao, &AppDatabase::projectRoutingDecisionsDao>(
            ref.watch(appDatabaseProvider));
    }};
inline const Provider<std::shared_ptr<TimeEntriesDao>> timeEntriesDaoProvider{
    "timeEntriesDaoProvider", [](Ref& ref) {
        return daoOfDatabase<TimeEntriesDao, &AppDatabase::timeEntriesDao>(ref.watch(appDatabaseProvider));
    }};
inline const Provider<std::shared_ptr<WorkSessionsDao>> workSessionsDaoProvider{
    "workSessionsDaoProvider", [](Ref& ref) {
        return daoOfDatabase<WorkSessionsDao, &AppDatabase::workSessionsDao>(ref.watch(appDatabaseProvider));
    }};
inline const Provider<std::shared_ptr<SpacesDao>> spacesDaoProvider{
    "spacesDaoProvider", [](Ref& ref) {
        return daoOfDatabase<SpacesDao, &AppDatabase::spacesDao>(ref.watch(appDatabaseProvider));
    }};

inline const Provider<std::shared_ptr<ProjectsDao>> projectsDaoProvider{
    "projectsDaoProvider", [](Ref& ref) {
        return daoOfDatabase<ProjectsDao, &AppDatabase::projectsDao>(ref.watch(appDatabaseProvider));
    }};

inline const Provider<std::shared_ptr<SearchDao>> searchDaoProvider{
    "searchDaoProvider", [](Ref& ref) {
        return daoOfDatabase<SearchDao, &AppDatabase::searchDao>(ref.watch(appDatabaseProvider));
    }};

inline const Provider<std::shared_ptr<SettingsDao>> settingsDaoProvider{
    "settingsDaoProvider", [](Ref& ref) {
        return daoOfDatabase<SettingsDao, &AppDatabase::settingsDao>(ref.watch(appDatabaseProvider));
    }};

inline const Provider<std::shared_ptr<DayReflectionsDao>> dayReflectionsDaoProvider{
    "dayReflectionsDaoProvider", [](Ref& ref) {
        return daoOfDatabase<DayReflectionsDao, &AppDatabase::dayReflectionsDao>(
            ref.watch(appDatabaseProvider));
    }};

inline const Provider<std::shared_ptr<DayPlanDismissalsDao>> dayPlanDismissalsDaoProvider{
    "dayPlanDismissalsDaoProvider", [](Ref& ref) {
        return daoOfDatabase<DayPlanDismissalsDao, &AppDatabase::dayPlanDismissalsDao>(
            ref.watch(appDatabaseProvider));
    }};

inline const Provider<std::shared_ptr<UntrackedGapDismissalsDao>> untrackedGapDismissalsDaoProvider{
    "untrackedGapDismissalsDaoProvider", [](Ref& ref) {
        return daoOfDatabase<UntrackedGapDismissalsDao, &AppDatabase::untrackedGapDismissalsDao>(
            ref.watch(appDatabaseProvider));
    }};

inline const Provider<std::shared_ptr<SentNudgesDao>> sentNudgesDaoProvider{
    "sentNudgesDaoProvider", [](Ref& ref) {
        return daoOfDatabase<SentNudgesDao, &AppDatabase::sentNudgesDao>(ref.watch(appDatabaseProvider));
    }};

// The settings row, live: the defaults until a row is stored; loading until the first value.
inline const StreamProvider<Setting> settingsProvider{
    "settingsProvider", [](Ref& ref) { return ref.watch(settingsDaoProvider)->watchSettings(); }};

} // namespace orvel
