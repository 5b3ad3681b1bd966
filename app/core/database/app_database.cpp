#include "app/core/database/app_database.h"

#include "app/core/database/schema.h"
#include "app/core/database/tables/agent_runs.h"
#include "app/core/database/tables/articles.h"
#include "app/core/database/tables/calendar_accounts.h"
#include "app/core/database/tables/calendar_subscriptions.h"
#include "app/core/database/tables/day_plan_dismissals.h"
#include "app/core/database/tables/day_reflections.h"
#include "app/core/database/tables/github_connections.h"
#include "app/core/database/tables/meeting_attendances.h"
#include "app/core/database/tables/meeting_recordings.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/note_links.h"
#include "app/core/database/tables/note_tags.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/project_github_repositories.h"
#include "app/core/database/tables/project_routing_decisions.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/sent_nudges.h"
#include "app/core/database/tables/settings.h"
#include "app/core/database/tables/spaces.h"
#include "app/core/database/tables/tags.h"
#include "app/core/database/tables/task_links.h"
#include "app/core/database/tables/task_note_links.h"
#include "app/core/database/tables/task_series.h"
#include "app/core/database/tables/task_tags.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/database/tables/untracked_gap_dismissals.h"
#include "app/core/database/tables/work_sessions.h"

#include <QDir>
#include <QStandardPaths>

namespace orvel {

struct AppDatabase::Tables {
    std::unique_ptr<SpacesTable> spaces;
    std::unique_ptr<ProjectsTable> projects;
    std::unique_ptr<ProjectGithubRepositoriesTable> projectGithubRepositories;
    std::unique_ptr<GithubConnectionsTable> githubConnections;
    std::unique_ptr<NotesTable> notes;
    std::unique_ptr<TaskSeriesTableTable> taskSeriesTable;
    std::unique_ptr<TasksTable> tasks;
    std::unique_ptr<TimeEntriesTable> timeEntries;
    std::unique_ptr<WorkSessionsTable> workSessions;
    std::unique_ptr<CalendarAccountsTable> calendarAccounts;
    std::unique_ptr<CalendarSubscriptionsTable> calendarSubscriptions;
    std::unique_ptr<MeetingsTable> meetings;
    std::unique_ptr<MeetingAttendancesTable> meetingAttendances;
    std::unique_ptr<MeetingRecordingsTable> meetingRecordings;
    std::unique_ptr<NoteLinksTable> noteLinks;
    std::unique_ptr<TagsTable> tags;
    std::unique_ptr<NoteTagsTable> noteTags;
    std::unique_ptr<TaskTagsTable> taskTags;
    std::unique_ptr<TaskLinksTable> taskLinks;
    std::unique_ptr<TaskNoteLinksTable> taskNoteLinks;
    std::unique_ptr<SettingsTable> settings;
    std::unique_ptr<DayReflectionsTable> dayReflections;
    std::unique_ptr<ProjectRoutingDecisionsTable> projectRoutingDecisions;
    std::unique_ptr<DayPlanDismissalsTable> dayPlanDismissals;
    std::unique_ptr<UntrackedGapDismissalsTable> untrackedGapDismissals;
    std::unique_ptr<AgentRunsTable> agentRuns;
    std::unique_ptr<ArticlesTable> articles;
    std::unique_ptr<SentNudgesTable> sentNudges;
    IndexDescription meetingsRecurringMeetingId{schemaIndexes()[0]};
    IndexDescription meetingRecordingsMeetingId{schemaIndexes()[1]};

    Tables() {
        spaces = std::make_unique<SpacesTable>();
        projects = std::make_unique<ProjectsTable>();
        projectGithubRepositories = std::make_unique<ProjectGithubRepositoriesTable>();
        githubConnections = std::make_unique<GithubConnectionsTable>();
        notes = std::make_unique<NotesTable>();
        taskSeriesTable = std::make_unique<TaskSeriesTableTable>();
        tasks = std::make_unique<TasksTable>();
        timeEntries = std::make_unique<TimeEntriesTable>();
        workSessions = std::make_unique<WorkSessionsTable>();
        calendarAccounts = std::make_unique<CalendarAccountsTable>();
        calendarSubscriptions = std::make_unique<CalendarSubscriptionsTable>();
        meetings = std::make_unique<MeetingsTable>();
        meetingAttendances = std::make_unique<MeetingAttendancesTable>();
        meetingRecordings = std::make_unique<MeetingRecordingsTable>();
        noteLinks = std::make_unique<NoteLinksTable>();
        tags = std::make_unique<TagsTable>();
        noteTags = std::make_unique<NoteTagsTable>();
        taskTags = std::make_unique<TaskTagsTable>();
        taskLinks = std::make_unique<TaskLinksTable>();
        taskNoteLinks = std::make_unique<TaskNoteLinksTable>();
        settings = std::make_unique<SettingsTable>();
        dayReflections = std::make_unique<DayReflectionsTable>();
        projectRoutingDecisions = std::make_unique<ProjectRoutingDecisionsTable>();
        dayPlanDismissals = std::make_unique<DayPlanDismissalsTable>();
        untrackedGapDismissals = std::make_unique<UntrackedGapDismissalsTable>();
        agentRuns = std::make_unique<AgentRunsTable>();
        articles = std::make_unique<ArticlesTable>();
        sentNudges = std::make_unique<SentNudgesTable>();
    }
};

QString SchemaEntity::name() const {
    return table ? table->actualTableName() : index->name;
}
QString SchemaEntity::createStatement() const {
    return table ? table->createStatement() : index->createStatement;
}

AppDatabase::AppDatabase(std::function<QString()> directory)
    : SqlDatabase(Options{std::move(directory), QString::fromLatin1(fileName), &AppDatabase::openSchema}),
      tables_(std::make_unique<Tables>()) {}

AppDatabase::~AppDatabase() {
    // Work still queued may use the table descriptions: let the worker finish before they go.
    shutdown();
}

QString AppDatabase::defaultDirectory() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw DatabaseError(QStringLiteral("The application data folder could not be found."));
    return folder;
}

const SpacesTable& AppDatabase::spaces() const {
    return *tables_->spaces;
}
const ProjectsTable& AppDatabase::projects() const {
    return *tables_->projects;
}
const ProjectGithubRepositoriesTable& AppDatabase::projectGithubRepositories() const {
    return *tables_->projectGithubRepositories;
}
const GithubConnectionsTable& AppDatabase::githubConnections() const {
    return *tables_->githubConnections;
}
const NotesTable& AppDatabase::notes() const {
    return *tables_->notes;
}
const TaskSeriesTableTable& AppDatabase::taskSeriesTable() const {
    return *tables_->taskSeriesTable;
}
const TasksTable& AppDatabase::tasks() const {
    return *tables_->tasks;
}
const TimeEntriesTable& AppDatabase::timeEntries() const {
    return *tables_->timeEntries;
}
const WorkSessionsTable& AppDatabase::workSessions() const {
    return *tables_->workSessions;
}
const CalendarAccountsTable& AppDatabase::calendarAccounts() const {
    return *tables_->calendarAccounts;
}
const CalendarSubscriptionsTable& AppDatabase::calendarSubscriptions() const {
    return *tables_->calendarSubscriptions;
}
const MeetingsTable& AppDatabase::meetings() const {
    return *tables_->meetings;
}
const MeetingAttendancesTable& AppDatabase::meetingAttendances() const {
    return *tables_->meetingAttendances;
}
const MeetingRecordingsTable& AppDatabase::meetingRecordings() const {
    return *tables_->meetingRecordings;
}
const NoteLinksTable& AppDatabase::noteLinks() const {
    return *tables_->noteLinks;
}
const TagsTable& AppDatabase::tags() const {
    return *tables_->tags;
}
const NoteTagsTable& AppDatabase::noteTags() const {
    return *tables_->noteTags;
}
const TaskTagsTable& AppDatabase::taskTags() const {
    return *tables_->taskTags;
}
const TaskLinksTable& AppDatabase::taskLinks() const {
    return *tables_->taskLinks;
}
const TaskNoteLinksTable& AppDatabase::taskNoteLinks() const {
    return *tables_->taskNoteLinks;
}
const SettingsTable& AppDatabase::settings() const {
    return *tables_->settings;
}
const DayReflectionsTable& AppDatabase::dayReflections() const {
    return *tables_->dayReflections;
}
const ProjectRoutingDecisionsTable& AppDatabase::projectRoutingDecisions() const {
    return *tables_->projectRoutingDecisions;
}
const DayPlanDismissalsTable& AppDatabase::dayPlanDismissals() const {
    return *tables_->dayPlanDismissals;
}
const UntrackedGapDismissalsTable& AppDatabase::untrackedGapDismissals() const {
    return *tables_->untrackedGapDismissals;
}
const AgentRunsTable& AppDatabase::agentRuns() const {
    return *tables_->agentRuns;
}
const ArticlesTable& AppDatabase::articles() const {
    return *tables_->articles;
}
const SentNudgesTable& AppDatabase::sentNudges() const {
    return *tables_->sentNudges;
}

const IndexDescription& AppDatabase::meetingsRecurringMeetingId() const {
    return tables_->meetingsRecurringMeetingId;
}
const IndexDescription& AppDatabase::meetingRecordingsMeetingId() const {
    return tables_->meetingRecordingsMeetingId;
}

std::vector<const TableBase*> AppDatabase::allTables() const {
    return {
        tables_->spaces.get(),
        tables_->projects.get(),
        tables_->projectGithubRepositories.get(),
        tables_->githubConnections.get(),
        tables_->notes.get(),
        tables_->taskSeriesTable.get(),
        tables_->tasks.get(),
        tables_->timeEntries.get(),
        tables_->workSessions.get(),
        tables_->calendarAccounts.get(),
        tables_->calendarSubscriptions.get(),
        tables_->meetings.get(),
        tables_->meetingAttendances.get(),
        tables_->meetingRecordings.get(),
        tables_->noteLinks.get(),
        tables_->tags.get(),
        tables_->noteTags.get(),
        tables_->taskTags.get(),
        tables_->taskLinks.get(),
        tables_->taskNoteLinks.get(),
        tables_->settings.get(),
        tables_->dayReflections.get(),
        tables_->projectRoutingDecisions.get(),
        tables_->dayPlanDismissals.get(),
        tables_->untrackedGapDismissals.get(),
        tables_->agentRuns.get(),
        tables_->articles.get(),
        tables_->sentNudges.get(),
    };
}

std::vector<SchemaEntity> AppDatabase::allSchemaEntities() const {
    std::vector<SchemaEntity> out;
    for (const TableBase* table : allTables())
        out.push_back({table, nullptr});
    out.push_back({nullptr, &tables_->meetingsRecurringMeetingId});
    out.push_back({nullptr, &tables_->meetingRecordingsMeetingId});
    return out;
}

void AppDatabase::openSchema(SqlConnection& connection) {
    bringSchemaUpToDate(connection);
}

} // namespace orvel
