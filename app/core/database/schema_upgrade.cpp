// The upgrade chain: every step that applies to the file's old version runs, in ascending order. The
// steps name tables and columns by their current definitions, so a table or column they create is
// already in its final form; later steps test for what earlier ones may have made.
#include "app/core/database/app_database.h"
#include "app/core/database/schema.h"
#include "app/core/github/github_host.h"

namespace orvel {

namespace {
class Upgrade {
public:
    explicit Upgrade(SqlConnection& c) : c_(c) {}

    template <typename F> void step(int number, F actions) {
        if (observer_) observer_(number);
        actions();
    }
    void setObserver(std::function<void(int)> observer) { observer_ = std::move(observer); }

    void create(const QString& table) { c_.execute(schemaTable(table).createStatement); }
    void add(const QString& table, const QString& column) {
        const TableSchema& schema = schemaTable(table);
        const int i = schema.indexOf(column);
        Q_ASSERT_X(i >= 0, "Upgrade::add", "a column of the current schema");
        c_.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2;")
                       .arg(schema.quotedName, schema.columns[size_t(i)].definition()));
    }
    void add(const QString& table, std::initializer_list<const char*> columns) {
        for (const char* column : columns)
            add(table, QString::fromLatin1(column));
    }
    bool has(const QString& table, const QString& column) { return tableHasColumn(c_, table, column); }
    void resetSync() { c_.execute(QStringLiteral("UPDATE calendar_subscriptions SET sync_token = NULL")); }
    void rebuild(const QString& table) { rebuildTable(c_, schemaTable(table)); }
    void createIndex(int i) { c_.execute(schemaIndexes()[size_t(i)].createStatement); }
    void run(const QString& sql) { c_.execute(sql); }
    SqlConnection& connection() { return c_; }

private:
    SqlConnection& c_;
    std::function<void(int)> observer_;
};

const QString settingsTable = QStringLiteral("settings");
const QString meetingsTable = QStringLiteral("meetings");
} // namespace

bool tableHasColumn(SqlConnection& c, const QString& table, const QString& column) {
    // A table that does not exist has no columns, so has(T, "id") also tells whether T exists.
    for (const SqlRow& row : c.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
        if (row.text(u"name") == column) return true;
    return false;
}

void migrateProjectGithubRepositoriesToHost(SqlConnection& c) {
    const QString host = QStringLiteral("'%1'").arg(publicGithubHost());
    c.execute(
        QStringLiteral(
            "CREATE TABLE project_github_repositories_v27 (id TEXT NOT NULL PRIMARY KEY, project_id TEXT "
            "NOT NULL REFERENCES projects (id) ON DELETE CASCADE, host TEXT NOT NULL DEFAULT %1, owner "
            "TEXT NOT NULL, repo TEXT NOT NULL, url TEXT NOT NULL, sort_order INTEGER NOT NULL DEFAULT 0, "
            "created_at INTEGER NOT NULL, UNIQUE(project_id, host, owner, repo))")
            .arg(host));
    c.execute(
        QStringLiteral(
            "INSERT INTO project_github_repositories_v27 (id, project_id, host, owner, repo, url, "
            "sort_order, created_at) SELECT id, project_id, %1, owner, repo, url, sort_order, created_at "
            "FROM project_github_repositories")
            .arg(host));
    c.execute(QStringLiteral("DROP TABLE project_github_repositories"));
    c.execute(
        QStringLiteral("ALTER TABLE project_github_repositories_v27 RENAME TO project_github_repositories"));
}

void rebuildTable(SqlConnection& c, const TableSchema& table) {
    const bool legacyAlter = c.querySingle(QStringLiteral("PRAGMA legacy_alter_table")).at(0).toBool();
    // Triggers, views and indexes of the table; SQLite's automatic indexes have no statement.
    QStringList saved;
    for (const SqlRow& row : c.query(
             QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ?;"), {table.name}))
        if (!row.isNull(u"sql") && row.text(u"type") != u"table") saved << row.text(u"sql");

    const QString temporary = quoteIdentifier(QStringLiteral("tmp_for_copy_") + table.name);
    QString create = table.createStatement;
    create.replace(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table.quotedName,
                   QStringLiteral("CREATE TABLE ") + temporary);
    c.execute(create);
    const QString columns = table.quotedColumns.join(QStringLiteral(", "));
    c.execute(
        QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(temporary, columns, table.quotedName));
    c.execute(QStringLiteral("DROP TABLE %1").arg(table.quotedName));
    // Legacy renaming leaves the references of other tables to this name alone.
    if (!legacyAlter) c.execute(QStringLiteral("pragma legacy_alter_table = 1;"));
    c.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(temporary, table.quotedName));
    if (!legacyAlter) c.execute(QStringLiteral("pragma legacy_alter_table = 0;"));
    for (const QString& statement : saved)
        c.execute(statement);
}

void upgradeSchema(SqlConnection& c, int from) {
    Upgrade u(c);
    u.setObserver(schemaUpgradeObserver());
    const QString& S = settingsTable;
    const QString& M = meetingsTable;

    if (from < 2) u.step(2, [&] { u.create(S); });
    if (from < 3) u.step(3, [&] { u.create(QStringLiteral("work_sessions")); });
    if (from < 4)
        u.step(4, [&] {
            u.run(QStringLiteral("UPDATE meetings SET start_time = start_time, end_time = end_time"));
        });
    if (from < 5) u.step(5, [&] { u.create(QStringLiteral("calendar_accounts")); });
    if (from < 6)
        u.step(6, [&] {
            u.create(QStringLiteral("calendar_subscriptions"));
            u.add(M, {"origin", "external_id", "calendar_subscription_id", "etag", "is_all_day", "recurrence",
                      "recurring_meeting_id", "is_cancelled", "response_status"});
        });
    if (from < 7)
        u.step(7, [&] {
            u.add(M, {"event_type"});
            u.resetSync();
        });
    if (from < 8) u.step(8, [&] { u.add(M, {"original_start_time"}); });
    if (from >= 2 && from < 9) u.step(9, [&] { u.add(S, {"show_declined_meetings"}); });
    if (from < 10)
        u.step(10, [&] {
            u.add(M, {"meeting_link"});
            u.resetSync();
        });
    if (from < 11) u.step(11, [&] { u.resetSync(); });
    if (from >= 3 && from < 12)
        u.step(12, [&] { u.add(QStringLiteral("work_sessions"), {"rounded_duration_seconds"}); });
    if (from < 13)
        u.step(13, [&] {
            u.run(QStringLiteral(
                "CREATE TABLE IF NOT EXISTS jira_connection (id TEXT NOT NULL DEFAULT 'app', base_url TEXT "
                "NOT "
                "NULL, email TEXT NOT NULL, token_ref TEXT NOT NULL, created_at INTEGER NOT NULL, "
                "updated_at INTEGER NOT NULL, PRIMARY KEY (id))"));
        });
    if (from >= 2 && from < 14) u.step(14, [&] { u.add(S, {"theme_mode"}); });
    if (from < 15) u.step(15, [&] { u.rebuild(QStringLiteral("time_entries")); });
    if (from < 16) u.step(16, [&] { u.add(M, {"attendance_intent"}); });
    if (from < 17) u.step(17, [&] { u.create(QStringLiteral("meeting_attendances")); });
    if (from < 18) u.step(18, [&] { u.add(M, {"actual_contribution_seconds"}); });
    if (from < 19)
        u.step(19, [&] {
            u.add(M, {"project_id"});
            u.run(QStringLiteral("DROP TABLE IF EXISTS meeting_projects"));
        });
    if (from < 20)
        u.step(20, [&] { u.add(QStringLiteral("projects"), {"jira_board_url", "jira_ticket_prefix"}); });
    if (from < 21)
        u.step(21, [&] {
            u.add(M, {"i_cal_uid"});
            u.resetSync();
        });
    if (from < 22)
        u.step(22, [&] {
            u.add(QStringLiteral("projects"), {"jira_site_url", "jira_email", "jira_token_ref"});
            u.run(QStringLiteral("DROP TABLE IF EXISTS jira_connection"));
        });
    if (from < 23) u.step(23, [&] { u.create(QStringLiteral("meeting_recordings")); });
    if (from >= 2 && from < 24) u.step(24, [&] { u.add(S, {"join_overlay_lead_minutes"}); });
    if (from < 25)
        u.step(25, [&] {
            u.add(M, {"google_calendar_url"});
            u.resetSync();
        });
    if (from < 26) u.step(26, [&] { u.create(QStringLiteral("project_github_repositories")); });
    if (from == 26) u.step(27, [&] { migrateProjectGithubRepositoriesToHost(c); });
    if (from < 28) u.step(28, [&] { u.create(QStringLiteral("github_connections")); });
    if (from >= 2 && from < 29) u.step(29, [&] { u.add(S, {"full_screen_join_overlay_enabled"}); });
    if (from < 30)
        u.step(30, [&] {
            if (!u.has(QStringLiteral("calendar_subscriptions"),
                       QStringLiteral("optional_attendance_default")))
                u.add(QStringLiteral("calendar_subscriptions"), {"optional_attendance_default"});
        });
    if (from < 31)
        u.step(31, [&] {
            if (!u.has(S, QStringLiteral("suppress_join_overlay_when_not_attending")))
                u.add(S, {"suppress_join_overlay_when_not_attending"});
        });
    if (from < 32)
        u.step(32, [&] {
            if (!u.has(QStringLiteral("tasks"), QStringLiteral("note_id")))
                u.add(QStringLiteral("tasks"), {"note_id"});
            if (!u.has(S, QStringLiteral("capture_last_mode"))) u.add(S, {"capture_last_mode"});
            if (!u.has(S, QStringLiteral("capture_last_project_id"))) u.add(S, {"capture_last_project_id"});
        });
    const QString R = QStringLiteral("meeting_recordings");
    if (from < 33)
        u.step(33, [&] {
            // The layout with artifact_id is dropped with its rows and made anew.
            if (u.has(R, QStringLiteral("artifact_id"))) {
                u.run(QStringLiteral("DROP TABLE IF EXISTS \"meeting_recordings\";"));
                u.create(R);
            }
        });
    if (from < 34)
        u.step(34, [&] {
            if (u.has(R, QStringLiteral("locale")))
                u.run(QStringLiteral("DELETE FROM meeting_recordings WHERE locale IS NULL"));
        });
    if (from < 35)
        u.step(35, [&] {
            if (u.has(R, QStringLiteral("locale")) && !u.has(R, QStringLiteral("occurrence_start")))
                u.add(R, {"occurrence_start"});
        });
    if (from < 36) u.step(36, [&] { u.create(QStringLiteral("day_reflections")); });
    if (from < 37)
        u.step(37, [&] {
            if (u.has(M, QStringLiteral("recurring_meeting_id"))) u.rebuild(M);
        });
    if (from < 38) u.step(38, [&] { u.create(QStringLiteral("task_note_links")); });
    if (from < 39) u.step(39, [&] { u.add(QStringLiteral("notes"), {"is_archived"}); });
    if (from < 40)
        u.step(40, [&] {
            if (u.has(S, QStringLiteral("id")) && !u.has(S, QStringLiteral("ai_assist_enabled")))
                u.add(S,
                      {"ai_assist_enabled", "ai_project_routing_enabled", "ai_capture_mode_inference_enabled",
                       "ai_meeting_attendance_enabled", "ai_day_plan_proposals_enabled",
                       "ai_action_item_filtering_enabled", "ai_gap_classification_enabled"});
        });
    if (from < 41) u.step(41, [&] { u.create(QStringLiteral("project_routing_decisions")); });
    if (from < 42) u.step(42, [&] { u.create(QStringLiteral("day_plan_dismissals")); });
    if (from < 43)
        u.step(43, [&] {
            if (u.has(S, QStringLiteral("id")) && !u.has(S, QStringLiteral("mcp_server_enabled")))
                u.add(S, {"mcp_server_enabled", "mcp_allow_writes"});
        });
    if (from < 44) u.step(44, [&] { u.create(QStringLiteral("untracked_gap_dismissals")); });
    if (from < 45)
        u.step(45, [&] {
            u.create(QStringLiteral("task_series"));
            if (u.has(QStringLiteral("tasks"), QStringLiteral("id")) &&
                !u.has(QStringLiteral("tasks"), QStringLiteral("series_id")))
                u.add(QStringLiteral("tasks"), {"series_id", "occurrence_date"});
        });
    if (from < 46)
        u.step(46, [&] {
            u.create(QStringLiteral("articles"));
            createArticlesFts(c);
            if (u.has(S, QStringLiteral("id")) &&
                !u.has(S, QStringLiteral("read_later_automation_hint_shown")))
                u.add(S, {"read_later_automation_hint_shown"});
        });
    if (from < 47)
        u.step(47, [&] {
            if (u.has(M, QStringLiteral("recurring_meeting_id"))) u.createIndex(0);
            if (u.has(R, QStringLiteral("meeting_id"))) u.createIndex(1);
        });
    if (from < 48)
        u.step(48, [&] {
            if (u.has(QStringLiteral("tasks"), QStringLiteral("id")) &&
                !u.has(QStringLiteral("tasks"), QStringLiteral("waiting_on")))
                u.add(QStringLiteral("tasks"), {"waiting_on_kind", "waiting_on", "follow_up_date"});
            u.create(QStringLiteral("agent_runs"));
        });
    if (from < 49)
        u.step(49, [&] {
            if (u.has(S, QStringLiteral("id")) && !u.has(S, QStringLiteral("nudges_quiet")))
                u.add(S,
                      {"nudges_quiet", "nudge_over_estimate_enabled", "nudge_pre_standup_enabled",
                       "nudge_end_of_day_enabled", "nudge_clock_in_enabled", "nudge_clock_in_delay_minutes"});
            u.create(QStringLiteral("sent_nudges"));
        });
    if (from < 50)
        u.step(50, [&] {
            if (u.has(S, QStringLiteral("id")) && !u.has(S, QStringLiteral("away_detection_enabled")))
                u.add(S, {"away_detection_enabled", "away_threshold_minutes"});
        });
    if (from < 51)
        u.step(51, [&] {
            if (u.has(S, QStringLiteral("id")) && !u.has(S, QStringLiteral("activity_suggestions_enabled")))
                u.add(S, {"activity_suggestions_enabled"});
        });
    if (from < 52)
        u.step(52, [&] {
            if (u.has(S, QStringLiteral("id")) && !u.has(S, QStringLiteral("morning_briefing_dismissed_on")))
                u.add(S, {"morning_briefing_dismissed_on"});
        });
    if (from < 53)
        u.step(53, [&] {
            if (!u.has(S, QStringLiteral("id"))) return;
            for (const char* column :
                 {"weekly_planning_prompt_weekday", "weekly_planned_week", "weekly_intention_note_id"})
                if (!u.has(S, QString::fromLatin1(column))) u.add(S, {column});
        });
}

} // namespace orvel
