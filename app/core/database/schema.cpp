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

const std::vector<IndexDescription>& queryIndexes() {
    // The day and week queries filter time entries by task and by start; deleting tasks looks up their
    // subtasks (ON DELETE SET NULL) and their entries (ON DELETE CASCADE) once per deleted row, and
    // deleting a project its tasks. The agent server reads a project's tasks and the inbox; the
    // schedule and the agent server read the tasks planned on a range of days. Today
    // reads the open tasks (a small share after years of use) in their order, the tasks done on the day,
    // and the running timer, each from a partial index whose condition the query repeats word for word.
    static const std::vector<IndexDescription> indexes{
        {QStringLiteral("time_entries_task_id"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS time_entries_task_id ON time_entries (task_id)")},
        {QStringLiteral("time_entries_started_at"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS time_entries_started_at ON time_entries (started_at)")},
        {QStringLiteral("tasks_parent_task_id"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS tasks_parent_task_id ON tasks (parent_task_id)")},
        {QStringLiteral("tasks_project_id"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS tasks_project_id ON tasks (project_id)")},
        {QStringLiteral("tasks_scheduled_date"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS tasks_scheduled_date ON tasks (scheduled_date)")},
        {QStringLiteral("tasks_open_sort_order"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS tasks_open_sort_order ON tasks (sort_order) "
                        "WHERE NOT (status = 'done')")},
        {QStringLiteral("tasks_done_completed_at"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS tasks_done_completed_at ON tasks (completed_at) "
                        "WHERE status = 'done'")},
        {QStringLiteral("time_entries_running"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS time_entries_running ON time_entries (task_id) "
                        "WHERE ended_at IS NULL")},
    };
    return indexes;
}

void useWriteAheadLog(SqlConnection& c) {
    // Readers and the writer stop blocking each other and a commit appends to the log instead of
    // rewriting pages. Only once the file is known to be ours and current: a refused or failed file is
    // left as it was. A file that cannot switch (no shared memory) stays correct in its old mode.
    try {
        c.querySingle(QStringLiteral("PRAGMA journal_mode = WAL"));
    } catch (const SqlError&) {
    }
}

void ensureQueryIndexes(SqlConnection& c) {
    SqlArgs names;
    for (const IndexDescription& index : queryIndexes())
        names.emplace_back(index.name);
    const QString countPresent =
        QStringLiteral("SELECT count(*) AS n FROM sqlite_master WHERE type = 'index' AND name IN (%1)")
            .arg(sqlPlaceholders(qsizetype(names.size())));
    // Skipped when all exist, so opening a current file writes nothing.
    if (c.querySingle(countPresent, names).integer(u"n") == qint64(names.size())) return;
    c.transaction([](SqlConnection& c) {
        for (const IndexDescription& index : queryIndexes())
            c.execute(index.createStatement);
    });
}

const TableSchema& schemaTable(const QString& name) {
    for (const TableSchema* t : schemaTables())
        if (t->name == name) return *t;
    throw DatabaseError(QStringLiteral("The schema has no table %1.").arg(name));
}

// ---- Full-text tables ---------------------------------------------------------------------------

const std::vector<FullTextTable>& fullTextTables() {
    static const std::vector<FullTextTable> tables{
        {QStringLiteral("notes_fts"),
         QStringLiteral("notes"),
         {QStringLiteral("title"), QStringLiteral("content_plain")}},
        {QStringLiteral("tasks_fts"),
         QStringLiteral("tasks"),
         {QStringLiteral("title"), QStringLiteral("description")}},
        {QStringLiteral("articles_fts"),
         QStringLiteral("articles"),
         {QStringLiteral("title"), QStringLiteral("site_name"), QStringLiteral("domain"),
          QStringLiteral("note")}},
    };
    return tables;
}

QString FullTextTable::createStatement() const {
    return QStringLiteral(
               "CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts5(%2, content='%3', content_rowid='rowid')")
        .arg(name, columns.join(QStringLiteral(", ")), contentTable);
}

QStringList FullTextTable::triggerNames() const {
    return {contentTable + QStringLiteral("_ai"), contentTable + QStringLiteral("_au"),
            contentTable + QStringLiteral("_ad")};
}

QStringList FullTextTable::triggerStatements() const {
    const QString list = columns.join(QStringLiteral(", "));
    QStringList newValues, oldValues;
    for (const auto& c : columns) {
        newValues << QStringLiteral("new.") + c;
        oldValues << QStringLiteral("old.") + c;
    }
    // The delete command of an external-content index names the index's own hidden column first.
    const QString insertNew = QStringLiteral("INSERT INTO %1(rowid, %2) VALUES (new.rowid, %3);")
                                  .arg(name, list, newValues.join(QStringLiteral(", ")));
    const QString deleteOld =
        QStringLiteral("INSERT INTO %1(%1, rowid, %2) VALUES ('delete', old.rowid, %3);")
            .arg(name, list, oldValues.join(QStringLiteral(", ")));
    const QStringList names = triggerNames();
    return {
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 BEGIN\n  %3\nEND")
            .arg(names[0], contentTable, insertNew),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE ON %2 BEGIN\n  %3\n  %4\nEND")
            .arg(names[1], contentTable, deleteOld, insertNew),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 BEGIN\n  %3\nEND")
            .arg(names[2], contentTable, deleteOld),
    };
}

namespace {
const FullTextTable& fullText(int i) {
    return fullTextTables()[size_t(i)];
}

bool schemaObjectExists(SqlConnection& c, const QString& type, const QString& name) {
    return c
        .querySingleOrNull(QStringLiteral("SELECT 1 AS found FROM sqlite_master WHERE type = ? AND name = ?"),
                           {type, name})
        .has_value();
}

} // namespace

std::function<void(int)>& schemaUpgradeObserver() {
    static std::function<void(int)> observer;
    return observer;
}

void setSchemaUpgradeObserver(std::function<void(int step)> observer) {
    schemaUpgradeObserver() = std::move(observer);
}

SchemaTooNewError::SchemaTooNewError(int fileVersion, int knownVersion)
    : DatabaseError(
          QStringLiteral("This database was written by a newer version of Orvel (schema version %1; this "
                         "version reads up to %2), so it was left untouched. Update Orvel to open it.")
              .arg(fileVersion)
              .arg(knownVersion)),
      fileVersion_(fileVersion) {}

void enableForeignKeys(SqlConnection& c) {
    c.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
}

void createFtsTables(SqlConnection& c) {
    c.execute(fullText(0).createStatement());
    c.execute(fullText(1).createStatement());
}

void createFtsTriggers(SqlConnection& c) {
    for (int i : {0, 1})
        for (const QString& trigger : fullText(i).triggerStatements())
            c.execute(trigger);
}

void createArticlesFts(SqlConnection& c) {
    c.execute(fullText(2).createStatement());
    for (const QString& trigger : fullText(2).triggerStatements())
        c.execute(trigger);
}

void ensureFullText(SqlConnection& c) {
    for (const FullTextTable& fts : fullTextTables()) {
        bool missing = !schemaObjectExists(c, QStringLiteral("table"), fts.name);
        for (const QString& trigger : fts.triggerNames())
            missing = missing || !schemaObjectExists(c, QStringLiteral("trigger"), trigger);
        if (!missing) continue;
        c.execute(fts.createStatement());
        for (const QString& trigger : fts.triggerStatements())
            c.execute(trigger);
        // An index made now (or one whose triggers were missing) has not seen the rows already there.
        c.execute(QStringLiteral("INSERT INTO %1(%1) VALUES ('rebuild')").arg(fts.name));
    }
}

// ---- Creation -----------------------------------------------------------------------------------

void createSchema(SqlConnection& c) {
    for (const TableSchema* table : schemaTables())
        c.execute(table->createStatement);
    for (const IndexDescription& index : schemaIndexes())
        c.execute(index.createStatement);
    createFtsTables(c);
    createFtsTriggers(c);
    createArticlesFts(c);
}

void bringSchemaUpToDate(SqlConnection& c) {
    const int version = c.userVersion();
    if (version > AppDatabase::schemaVersion) throw SchemaTooNewError(version, AppDatabase::schemaVersion);
    if (version == AppDatabase::schemaVersion) {
        useWriteAheadLog(c);
        ensureQueryIndexes(c);
        enableForeignKeys(c);
        return;
    }
    // Enforcement cannot change inside a transaction, and a table rebuild needs it off.
    c.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    c.transaction([&](SqlConnection& c) {
        if (version == 0) {
            createSchema(c);
        } else {
            upgradeSchema(c, version);
            ensureFullText(c);
        }
        c.setUserVersion(AppDatabase::schemaVersion);
    });
    useWriteAheadLog(c);
    ensureQueryIndexes(c);
    enableForeignKeys(c);
}

} // namespace orvel
