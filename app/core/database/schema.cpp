#include "app/core/database/schema.h"

#include "app/core/database/app_database.h"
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

namespace orvel {

const std::vector<const TableSchema*>& schemaTables() {
    static const std::vector<const TableSchema*> tables{
        &SpacesTable::tableSchema(),
        &ProjectsTable::tableSchema(),
        &ProjectGithubRepositoriesTable::tableSchema(),
        &GithubConnectionsTable::tableSchema(),
        &NotesTable::tableSchema(),
        &TaskSeriesTableTable::tableSchema(),
        &TasksTable::tableSchema(),
        &TimeEntriesTable::tableSchema(),
        &WorkSessionsTable::tableSchema(),
        &CalendarAccountsTable::tableSchema(),
        &CalendarSubscriptionsTable::tableSchema(),
        &MeetingsTable::tableSchema(),
        &MeetingAttendancesTable::tableSchema(),
        &MeetingRecordingsTable::tableSchema(),
        &NoteLinksTable::tableSchema(),
        &TagsTable::tableSchema(),
        &NoteTagsTable::tableSchema(),
        &TaskTagsTable::tableSchema(),
        &TaskLinksTable::tableSchema(),
        &TaskNoteLinksTable::tableSchema(),
        &SettingsTable::tableSchema(),
        &DayReflectionsTable::tableSchema(),
        &ProjectRoutingDecisionsTable::tableSchema(),
        &DayPlanDismissalsTable::tableSchema(),
        &UntrackedGapDismissalsTable::tableSchema(),
        &AgentRunsTable::tableSchema(),
        &ArticlesTable::tableSchema(),
        &SentNudgesTable::tableSchema(),
    };
    return tables;
}

const std::vector<IndexDescription>& schemaIndexes() {
    static const std::vector<IndexDescription> indexes{
        {QStringLiteral("meetings_recurring_meeting_id"),
         QStringLiteral("CREATE INDEX meetings_recurring_meeting_id ON meetings (recurring_meeting_id)")},
        {QStringLiteral("meeting_recordings_meeting_id"),
         QStringLiteral("CREATE INDEX meeting_recordings_meeting_id ON meeting_recordings (meeting_id)")},
    };
    return indexes;
}

namespace {
void createSchema(SqlConnection& c) {
    for (const TableSchema* table : schemaTables())
        c.execute(table->createStatement);
    for (const IndexDescription& index : schemaIndexes())
        c.execute(index.createStatement);
}
} // namespace

void bringSchemaUpToDate(SqlConnection& c) {
    if (c.userVersion() == 0) {
        c.transaction([](SqlConnection& c) {
            createSchema(c);
            c.setUserVersion(AppDatabase::schemaVersion);
        });
    }
    c.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
}

} // namespace orvel
