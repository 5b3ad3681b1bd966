#pragma once

// Database files as older versions of the app wrote them, for the upgrade tests. Each version's layout
// is the current schema minus everything a later upgrade step adds: tables that a step creates are
// missing before it, columns that a step adds are missing before it (and sit at the end of their
// table after it, where ALTER TABLE puts them), and tables that steps drop are present where they
// existed.
#include "app/core/database/app_database.h"
#include "app/core/database/schema.h"
#include "app/core/database/sql/sql_connection.h"
#include "app/core/github/github_host.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <algorithm>
#include <map>

namespace orvel::test {

struct FixtureOptions {
    // Files whose notes and tasks have no full-text tables (no upgrade step creates them).
    bool withNotesAndTasksFullText = true;
    // Versions 23 to 32: the meeting_recordings layout with artifact_id, which step 33 drops.
    bool recordingsWithArtifactId = false;
};

// The step that created a table; 1 for the tables of the first version.
inline int tableCreatedAt(const QString& table) {
    static const std::map<QString, int> created{
        {"settings", 2},
        {"work_sessions", 3},
        {"calendar_accounts", 5},
        {"calendar_subscriptions", 6},
        {"meeting_attendances", 17},
        {"meeting_recordings", 23},
        {"project_github_repositories", 26},
        {"github_connections", 28},
        {"day_reflections", 36},
        {"task_note_links", 38},
        {"project_routing_decisions", 41},
        {"day_plan_dismissals", 42},
        {"untracked_gap_dismissals", 44},
        {"task_series", 45},
        {"articles", 46},
        {"agent_runs", 48},
        {"sent_nudges", 49},
    };
    const auto it = created.find(table);
    return it == created.end() ? 1 : it->second;
}

// The step that added a column with ALTER TABLE; 0 when its table had it from the start.
inline int columnAddedAt(const QString& table, const QString& column) {
    static const std::map<QString, std::map<QString, int>> added{
        {"meetings",
         {{"origin", 6},
          {"external_id", 6},
          {"calendar_subscription_id", 6},
          {"etag", 6},
          {"is_all_day", 6},
          {"recurrence", 6},
          {"recurring_meeting_id", 6},
          {"is_cancelled", 6},
          {"response_status", 6},
          {"event_type", 7},
          {"original_start_time", 8},
          {"meeting_link", 10},
          {"attendance_intent", 16},
          {"actual_contribution_seconds", 18},
          {"project_id", 19},
          {"i_cal_uid", 21},
          {"google_calendar_url", 25}}},
        {"projects",
         {{"jira_board_url", 20},
          {"jira_ticket_prefix", 20},
          {"jira_site_url", 22},
          {"jira_email", 22},
          {"jira_token_ref", 22}}},
        {"tasks",
         {{"note_id", 32},
          {"series_id", 45},
          {"occurrence_date", 45},
          {"waiting_on_kind", 48},
          {"waiting_on", 48},
          {"follow_up_date", 48}}},
        {"notes", {{"is_archived", 39}}},
        {"work_sessions", {{"rounded_duration_seconds", 12}}},
        {"calendar_subscriptions", {{"optional_attendance_default", 30}}},
        {"meeting_recordings", {{"occurrence_start", 35}}},
        {"settings",
         {{"show_declined_meetings", 9},
          {"join_overlay_lead_minutes", 24},
          {"full_screen_join_overlay_enabled", 29},
          {"suppress_join_overlay_when_not_attending", 31},
          {"theme_mode", 14},
          {"capture_last_mode", 32},
          {"capture_last_project_id", 32},
          {"ai_assist_enabled", 40},
          {"ai_project_routing_enabled", 40},
          {"ai_capture_mode_inference_enabled", 40},
          {"ai_meeting_attendance_enabled", 40},
          {"ai_day_plan_proposals_enabled", 40},
          {"ai_action_item_filtering_enabled", 40},
          {"ai_gap_classification_enabled", 40},
          {"mcp_server_enabled", 43},
          {"mcp_allow_writes", 43},
          {"read_later_automation_hint_shown", 46},
          {"nudges_quiet", 49},
          {"nudge_over_estimate_enabled", 49},
          {"nudge_pre_standup_enabled", 49},
          {"nudge_end_of_day_enabled", 49},
          {"nudge_clock_in_enabled", 49},
          {"nudge_clock_in_delay_minutes", 49},
          {"away_detection_enabled", 50},
          {"away_threshold_minutes", 50},
          {"activity_suggestions_enabled", 51},
          {"morning_briefing_dismissed_on", 52},
          {"weekly_planning_prompt_weekday", 53},
          {"weekly_planned_week", 53},
          {"weekly_intention_note_id", 53}}},
    };
    const auto t = added.find(table);
    if (t == added.end()) return 0;
    const auto c = t->second.find(column);
    return c == t->second.end() ? 0 : c->second;
}

// The step that last rebuilt a table with its then-current definition (0: never).
inline int tableRebuiltAt(const QString& table) {
    if (table == u"time_entries") return 15;
    if (table == u"meetings") return 37;
    return 0;
}

// How a file of the given version declares a table; empty when it has no such table.
inline QString tableStatementAt(const TableSchema& t, int version, const FixtureOptions& options) {
    if (version < tableCreatedAt(t.name)) return {};
    if (t.name == u"project_github_repositories") {
        if (version == 26)
            return QStringLiteral(
                "CREATE TABLE project_github_repositories (id TEXT NOT NULL PRIMARY KEY, project_id TEXT "
                "NOT NULL REFERENCES projects (id) ON DELETE CASCADE, owner TEXT NOT NULL, repo TEXT NOT "
                "NULL, url TEXT NOT NULL, sort_order INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT "
                "NULL, UNIQUE(project_id, owner, repo))");
        // What step 27 left behind.
        return QStringLiteral(
                   "CREATE TABLE project_github_repositories (id TEXT NOT NULL PRIMARY KEY, project_id TEXT "
                   "NOT "
                   "NULL REFERENCES projects (id) ON DELETE CASCADE, host TEXT NOT NULL DEFAULT '%1', owner "
                   "TEXT NOT NULL, repo TEXT NOT NULL, url TEXT NOT NULL, sort_order INTEGER NOT NULL "
                   "DEFAULT "
                   "0, created_at INTEGER NOT NULL, UNIQUE(project_id, host, owner, repo))")
            .arg(publicGithubHost());
    }
    if (t.name == u"meeting_recordings" && options.recordingsWithArtifactId && version <= 32)
        return QStringLiteral(
            "CREATE TABLE meeting_recordings (id TEXT NOT NULL PRIMARY KEY, meeting_id TEXT NOT NULL "
            "REFERENCES meetings (id) ON DELETE CASCADE, artifact_id TEXT NOT NULL, status TEXT NOT NULL, "
            "audio_path TEXT NULL, transcript TEXT NULL, created_at INTEGER NOT NULL, updated_at INTEGER "
            "NOT NULL)");

    const bool rebuilt = tableRebuiltAt(t.name) && version >= tableRebuiltAt(t.name);
    std::vector<int> base, added;
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const int step = columnAddedAt(t.name, t.columns[i].name);
        if (step > version) continue;
        (step == 0 || rebuilt ? base : added).push_back(int(i));
    }
    std::stable_sort(added.begin(), added.end(), [&](int a, int b) {
        return columnAddedAt(t.name, t.columns[size_t(a)].name) <
               columnAddedAt(t.name, t.columns[size_t(b)].name);
    });
    QStringList parts;
    for (int i : base)
        parts << t.columns[size_t(i)].definition();
    for (int i : added)
        parts << t.columns[size_t(i)].definition();
    auto quoted = [&](const std::vector<int>& key) {
        QStringList names;
        for (int i : key)
            names << t.quotedColumns[i];
        return names.join(QStringLiteral(", "));
    };
    parts << QStringLiteral("PRIMARY KEY (%1)").arg(quoted(t.primaryKey));
    // A unique key over columns that ALTER TABLE added could not have been declared.
    for (const auto& key : t.uniqueKeys) {
        const bool declarable = std::all_of(key.begin(), key.end(), [&](int i) {
            return rebuilt || columnAddedAt(t.name, t.columns[size_t(i)].name) == 0;
        });
        if (declarable) parts << QStringLiteral("UNIQUE (%1)").arg(quoted(key));
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(t.quotedName, parts.join(QStringLiteral(", ")));
}

// Inserts the given values, leaving out the columns the table does not have (yet).
inline void insertKnown(SqlConnection& c, const QString& table, const QMap<QString, SqlValue>& values) {
    QStringList names;
    SqlArgs args;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!tableHasColumn(c, table, it.key())) continue;
        names << it.key();
        args.push_back(it.value());
    }
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, names.join(u", "), sqlPlaceholders(qsizetype(args.size()))),
              args);
}

constexpr qint64 seedTime = 1700000000; // 2023-11-14

// Writes a database file of the given older version (1 to 52), with a few rows in it.
inline void writeFixture(const QString& path, int version, const FixtureOptions& options = {}) {
    QFile::remove(path);
    SqlConnection c;
    c.open(path);
    // A fixture needs no durability; one unsynced transaction keeps many tests writing files cheap.
    c.execute(QStringLiteral("PRAGMA synchronous = OFF"));
    c.execute(QStringLiteral("BEGIN"));
    for (const TableSchema* t : schemaTables()) {
        const QString statement = tableStatementAt(*t, version, options);
        if (!statement.isEmpty()) c.execute(statement);
    }
    if (version <= 18)
        c.execute(QStringLiteral(
            "CREATE TABLE meeting_projects (meeting_id TEXT NOT NULL, project_id TEXT NOT NULL, "
            "PRIMARY KEY (meeting_id, project_id))"));
    if (version >= 13 && version <= 21)
        c.execute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS jira_connection (id TEXT NOT NULL DEFAULT 'app', base_url TEXT NOT "
            "NULL, email TEXT NOT NULL, token_ref TEXT NOT NULL, created_at INTEGER NOT NULL, "
            "updated_at INTEGER NOT NULL, PRIMARY KEY (id))"));
    if (version >= 47)
        for (const auto& index : schemaIndexes())
            c.execute(index.createStatement);
    if (options.withNotesAndTasksFullText) {
        createFtsTables(c);
        createFtsTriggers(c);
    }
    if (version >= 46) createArticlesFts(c);

    const SqlValue t0 = seedTime;
    insertKnown(c, "projects", {{"id", "p1"}, {"name", "Launch"}, {"created_at", t0}, {"updated_at", t0}});
    insertKnown(c, "notes",
                {{"id", "n1"},
                 {"project_id", "p1"},
                 {"title", "Quarterly plan"},
                 {"content", "[]"},
                 {"content_plain", "alpha findings for the quarter"},
                 {"created_at", t0},
                 {"updated_at", t0}});
    insertKnown(c, "tasks",
                {{"id", "t1"},
                 {"project_id", "p1"},
                 {"title", "Draft the roadmap"},
                 {"description", "beta milestones"},
                 {"status", "inProgress"},
                 {"priority", "high"},
                 {"created_at", t0},
                 {"updated_at", t0}});
    insertKnown(c, "time_entries",
                {{"id", "e1"},
                 {"task_id", "t1"},
                 {"started_at", t0},
                 {"ended_at", t0.toInteger() + 1800},
                 {"duration_seconds", 1800},
                 {"created_at", t0},
                 {"updated_at", t0}});
    if (version >= 5)
        insertKnown(c, "calendar_accounts",
                    {{"id", "a1"},
                     {"email", "me@example.com"},
                     {"token_ref", "google_refresh_token:me@example.com"},
                     {"created_at", t0},
                     {"updated_at", t0}});
    if (version >= 6)
        insertKnown(c, "calendar_subscriptions",
                    {{"id", "cs1"},
                     {"account_id", "a1"},
                     {"external_id", "primary"},
                     {"display_name", "Work"},
                     {"sync_token", "tok-1"},
                     {"created_at", t0},
                     {"updated_at", t0}});
    insertKnown(c, "meetings",
                {{"id", "m1"},
                 {"title", "Planning"},
                 {"start_time", t0},
                 {"end_time", t0.toInteger() + 3600},
                 {"calendar_subscription_id", version >= 6 ? SqlValue("cs1") : SqlValue()},
                 {"external_id", "ev1"},
                 {"created_at", t0},
                 {"updated_at", t0}});
    if (version >= 2)
        insertKnown(c, "settings",
                    {{"id", "app"}, {"business_day_start_hour", 9}, {"created_at", t0}, {"updated_at", t0}});
    if (version >= 23) {
        if (tableHasColumn(c, "meeting_recordings", "artifact_id"))
            insertKnown(c, "meeting_recordings",
                        {{"id", "r1"},
                         {"meeting_id", "m1"},
                         {"artifact_id", "art"},
                         {"status", "completed"},
                         {"created_at", t0},
                         {"updated_at", t0}});
        else
            insertKnown(c, "meeting_recordings",
                        {{"id", "r1"},
                         {"meeting_id", "m1"},
                         {"locale", "en-US"},
                         {"status", "completed"},
                         {"transcript", "hello"},
                         {"started_at", t0},
                         {"created_at", t0},
                         {"updated_at", t0}});
    }
    if (version >= 26)
        insertKnown(c, "project_github_repositories",
                    {{"id", "g1"},
                     {"project_id", "p1"},
                     {"owner", "halvenor"},
                     {"repo", "orvel"},
                     {"url", "https://github.com/halvenor/orvel"},
                     {"sort_order", 0},
                     {"created_at", t0}});
    if (version >= 46)
        insertKnown(c, "articles",
                    {{"id", "art1"},
                     {"url", "https://example.com/a"},
                     {"normalized_url", "https://example.com/a"},
                     {"title", "Gamma rays"},
                     {"domain", "example.com"},
                     {"saved_at", t0}});
    if (version <= 18) c.execute(QStringLiteral("INSERT INTO meeting_projects VALUES ('m1', 'p1')"));
    if (version >= 13 && version <= 21)
        c.execute(QStringLiteral(
            "INSERT INTO jira_connection (base_url, email, token_ref, created_at, updated_at) VALUES "
            "('https://acme.atlassian.net', 'me@example.com', 'jira', 0, 0)"));
    c.setUserVersion(version);
    c.execute(QStringLiteral("COMMIT"));
    c.close();
}

// A schema as the upgrade tests compare it: per table its columns (by name), foreign keys and
// indexes, and the full-text tables and triggers. Physical column order and CREATE text do not count.
inline QStringList schemaSnapshot(SqlConnection& c) {
    QStringList lines;
    const SqlRows objects =
        c.query(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name"));
    auto isShadow = [](const QString& name) {
        for (const char* suffix : {"_fts_data", "_fts_idx", "_fts_content", "_fts_docsize", "_fts_config"})
            if (name.endsWith(QLatin1String(suffix))) return true;
        return false;
    };
    for (const SqlRow& o : objects) {
        const QString type = o.text(u"type"), name = o.text(u"name");
        if (name.startsWith(u"sqlite_") || isShadow(name)) continue;
        const QString sql = o.text(u"sql").simplified();
        if (type == u"trigger") {
            lines << QStringLiteral("trigger %1 on %2: %3").arg(name, o.text(u"tbl_name"), sql);
            continue;
        }
        if (type == u"index") continue; // listed with their table, below
        if (sql.startsWith(u"CREATE VIRTUAL TABLE")) {
            lines << QStringLiteral("full-text %1: %2").arg(name, sql);
            continue;
        }
        for (const SqlRow& col : c.query(QStringLiteral("SELECT * FROM pragma_table_info(?)"), {name}))
            lines << QStringLiteral("%1 column %2 %3 notnull=%4 default=%5 pk=%6")
                         .arg(name, col.text(u"name"), col.text(u"type"), col.text(u"notnull"),
                              col.isNull(u"dflt_value") ? QStringLiteral("-") : col.text(u"dflt_value"),
                              col.text(u"pk"));
        for (const SqlRow& fk : c.query(QStringLiteral("SELECT * FROM pragma_foreign_key_list(?)"), {name}))
            lines << QStringLiteral("%1 foreign key %2 -> %3(%4) on delete %5")
                         .arg(name, fk.text(u"from"), fk.text(u"table"), fk.text(u"to"),
                              fk.text(u"on_delete"));
        for (const SqlRow& index : c.query(QStringLiteral("SELECT * FROM pragma_index_list(?)"), {name})) {
            QStringList columns;
            for (const SqlRow& ic :
                 c.query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"),
                         {index.text(u"name")}))
                columns << ic.text(u"name");
            const QString origin = index.text(u"origin");
            lines << QStringLiteral("%1 index %2 unique=%3 (%4)")
                         .arg(name, origin == u"c" ? index.text(u"name") : origin, index.text(u"unique"),
                              columns.join(u", "));
        }
    }
    lines.sort();
    return lines;
}

} // namespace orvel::test
