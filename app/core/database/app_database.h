#pragma once

#include "app/core/database/sql/sql_database.h"

#include <QString>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace orvel {

class SpacesTable;
class ProjectsTable;
class ProjectGithubRepositoriesTable;
class GithubConnectionsTable;
class NotesTable;
class TaskSeriesTableTable;
class TasksTable;
class TimeEntriesTable;
class WorkSessionsTable;
class CalendarAccountsTable;
class CalendarSubscriptionsTable;
class MeetingsTable;
class MeetingAttendancesTable;
class MeetingRecordingsTable;
class NoteLinksTable;
class TagsTable;
class NoteTagsTable;
class TaskTagsTable;
class TaskLinksTable;
class TaskNoteLinksTable;
class SettingsTable;
class DayReflectionsTable;
class ProjectRoutingDecisionsTable;
class DayPlanDismissalsTable;
class UntrackedGapDismissalsTable;
class AgentRunsTable;
class ArticlesTable;
class SentNudgesTable;

class SpacesDao;
class ProjectsDao;
class GithubConnectionsDao;
class TasksDao;
class TimeEntriesDao;
class WorkSessionsDao;
class MeetingsDao;
class MeetingRecordingsDao;
class NotesDao;
class SearchDao;
class SettingsDao;
class CalendarAccountsDao;
class CalendarSubscriptionsDao;
class DayReflectionsDao;
class ProjectRoutingDecisionsDao;
class DayPlanDismissalsDao;
class UntrackedGapDismissalsDao;
class AgentRunsDao;
class ArticlesDao;
class SentNudgesDao;

// An index of the schema, with its fixed creation statement.
struct IndexDescription {
    QString name;
    QString createStatement;
};

// One entity of the schema in creation order: a table or an index.
struct SchemaEntity {
    const TableBase* table = nullptr;
    const IndexDescription* index = nullptr;
    QString name() const;
    QString createStatement() const;
};

// The app's one database: the file "orvel.sqlite" in the app-data folder, its table descriptions and its
// schema. Creating it touches nothing; the file opens (and its schema is brought up to date) at the
// first statement, on the worker thread of SqlDatabase.
//
// Table descriptions are plain values created with the object and kept for its life; they may be used
// on the worker inside run() and transaction() lambdas.
class AppDatabase : public SqlDatabase {
public:
    static constexpr int schemaVersion = 53;
    static constexpr const char* fileName = "orvel.sqlite";

    // directory is asked for the folder at the first statement; by default it is the platform's
    // per-user application-data folder. Tests pass a temporary one.
    explicit AppDatabase(std::function<QString()> directory = &AppDatabase::defaultDirectory);
    ~AppDatabase() override;

    // The per-user application-data folder (created if missing); throws when there is none.
    static QString defaultDirectory();

    const SpacesTable& spaces() const;
    const ProjectsTable& projects() const;
    const ProjectGithubRepositoriesTable& projectGithubRepositories() const;
    const GithubConnectionsTable& githubConnections() const;
    const NotesTable& notes() const;
    const TaskSeriesTableTable& taskSeriesTable() const;
    const TasksTable& tasks() const;
    const TimeEntriesTable& timeEntries() const;
    const WorkSessionsTable& workSessions() const;
    const CalendarAccountsTable& calendarAccounts() const;
    const CalendarSubscriptionsTable& calendarSubscriptions() const;
    const MeetingsTable& meetings() const;
    const MeetingAttendancesTable& meetingAttendances() const;
    const MeetingRecordingsTable& meetingRecordings() const;
    const NoteLinksTable& noteLinks() const;
    const TagsTable& tags() const;
    const NoteTagsTable& noteTags() const;
    const TaskTagsTable& taskTags() const;
    const TaskLinksTable& taskLinks() const;
    const TaskNoteLinksTable& taskNoteLinks() const;
    const SettingsTable& settings() const;
    const DayReflectionsTable& dayReflections() const;
    const ProjectRoutingDecisionsTable& projectRoutingDecisions() const;
    const DayPlanDismissalsTable& dayPlanDismissals() const;
    const UntrackedGapDismissalsTable& untrackedGapDismissals() const;
    const AgentRunsTable& agentRuns() const;
    const ArticlesTable& articles() const;
    const SentNudgesTable& sentNudges() const;

    // Data-access objects: each is created on first use with this database and kept for its life. Each
    // getter is defined beside its data-access object (app/core/database/daos/).
    SpacesDao& spacesDao() const;
    ProjectsDao& projectsDao() const;
    GithubConnectionsDao& githubConnectionsDao() const;
    TasksDao& tasksDao() const;
    TimeEntriesDao& timeEntriesDao() const;
    WorkSessionsDao& workSessionsDao() const;
    MeetingsDao& meetingsDao() const;
    MeetingRecordingsDao& meetingRecordingsDao() const;
    NotesDao& notesDao() const;
    SearchDao& searchDao() const;
    SettingsDao& settingsDao() const;
    CalendarAccountsDao& calendarAccountsDao() const;
    CalendarSubscriptionsDao& calendarSubscriptionsDao() const;
    DayReflectionsDao& dayReflectionsDao() const;
    ProjectRoutingDecisionsDao& projectRoutingDecisionsDao() const;
    DayPlanDismissalsDao& dayPlanDismissalsDao() const;
    UntrackedGapDismissalsDao& untrackedGapDismissalsDao() const;
    AgentRunsDao& agentRunsDao() const;
    ArticlesDao& articlesDao() const;
    SentNudgesDao& sentNudgesDao() const;

    const IndexDescription& meetingsRecurringMeetingId() const;
    const IndexDescription& meetingRecordingsMeetingId() const;

    // The 28 tables in creation order, spaces first: every table a foreign key names comes before the
    // tables that refer to it.
    std::vector<const TableBase*> allTables() const;
    // The tables, then the two indexes.
    std::vector<SchemaEntity> allSchemaEntities() const;

    // Runs on the worker when the file opens: creates or upgrades the schema and turns on foreign keys.
    static void openSchema(SqlConnection& connection);

protected:
    // The one D of this database, made with D(*this) on first use. UI thread only, like every getter.
    template <typename D> D& daoOf() const {
        auto& slot = daos_[std::type_index(typeid(D))];
        if (!slot) slot = std::make_shared<D>(const_cast<AppDatabase&>(*this));
        return *static_cast<D*>(slot.get());
    }

private:
    struct Tables;
    std::unique_ptr<Tables> tables_;
    mutable std::unordered_map<std::type_index, std::shared_ptr<void>> daos_;
};

} // namespace orvel
