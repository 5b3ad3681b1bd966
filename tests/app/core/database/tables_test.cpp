#include "app/core/database/argument_error.h"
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
#include "tests/support/database_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orvel;
using test::DatabaseFixture;

namespace {
// The creation statement of every table, as its column definitions assemble it.
struct GoldenCreate {
    const char* table;
    const char* statement;
};
const GoldenCreate
    goldenCreates
        [] =
            {
                {"spaces",
                 R"sql(CREATE TABLE IF NOT EXISTS "spaces" ("id" TEXT NOT NULL, "name" TEXT NOT NULL, "description" TEXT NULL, "color" TEXT NULL, "icon" TEXT NULL, "sort_order" INTEGER NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id"));)sql"},
                {"projects",
                 R"sql(CREATE TABLE IF NOT EXISTS "projects" ("id" TEXT NOT NULL, "space_id" TEXT NULL REFERENCES spaces (id) ON DELETE SET NULL, "name" TEXT NOT NULL, "description" TEXT NULL, "color" TEXT NULL, "icon" TEXT NULL, "jira_board_url" TEXT NULL, "jira_ticket_prefix" TEXT NULL, "jira_site_url" TEXT NULL, "jira_email" TEXT NULL, "jira_token_ref" TEXT NULL, "status" TEXT NOT NULL DEFAULT 'active', "role" TEXT NOT NULL DEFAULT 'owner', "is_default" INTEGER NOT NULL DEFAULT 0 CHECK ("is_default" IN (0, 1)), "sort_order" INTEGER NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id"));)sql"},
                {"project_github_repositories",
                 R"sql(CREATE TABLE IF NOT EXISTS "project_github_repositories" ("id" TEXT NOT NULL, "project_id" TEXT NOT NULL REFERENCES projects (id) ON DELETE CASCADE, "host" TEXT NOT NULL DEFAULT 'github.com', "owner" TEXT NOT NULL, "repo" TEXT NOT NULL, "url" TEXT NOT NULL, "sort_order" INTEGER NOT NULL DEFAULT 0, "created_at" INTEGER NOT NULL, PRIMARY KEY ("id"), UNIQUE ("project_id", "host", "owner", "repo"));)sql"},
                {"github_connections",
                 R"sql(CREATE TABLE IF NOT EXISTS "github_connections" ("host" TEXT NOT NULL, "login" TEXT NULL, "auth_method" TEXT NOT NULL, "token_ref" TEXT NOT NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("host"));)sql"},
                {"notes",
                 R"sql(CREATE TABLE IF NOT EXISTS "notes" ("id" TEXT NOT NULL, "project_id" TEXT NULL REFERENCES projects (id) ON DELETE CASCADE, "title" TEXT NOT NULL, "content" TEXT NOT NULL DEFAULT '', "content_plain" TEXT NOT NULL DEFAULT '', "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, "is_archived" INTEGER NOT NULL DEFAULT 0 CHECK ("is_archived" IN (0, 1)), PRIMARY KEY ("id"));)sql"},
                {"task_series",
                 R"sql(CREATE TABLE IF NOT EXISTS "task_series" ("id" TEXT NOT NULL, "rule" TEXT NOT NULL, "anchor_date" INTEGER NOT NULL, "last_occurrence_date" INTEGER NOT NULL, "title" TEXT NOT NULL, "description" TEXT NULL, "project_id" TEXT NULL REFERENCES projects (id) ON DELETE CASCADE, "priority" TEXT NOT NULL DEFAULT 'medium', "estimated_duration" INTEGER NULL, "due_offset_days" INTEGER NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id"));)sql"},
                {"tasks",
                 R"sql(CREATE TABLE IF NOT EXISTS "tasks" ("id" TEXT NOT NULL, "project_id" TEXT NULL REFERENCES projects (id) ON DELETE CASCADE, "parent_task_id" TEXT REFERENCES tasks(id) ON DELETE SET NULL, "title" TEXT NOT NULL, "note_id" TEXT NULL REFERENCES notes (id) ON DELETE SET NULL, "description" TEXT NULL, "status" TEXT NOT NULL DEFAULT 'todo', "priority" TEXT NOT NULL DEFAULT 'medium', "due_date" INTEGER NULL, "scheduled_date" INTEGER NULL, "estimated_duration" INTEGER NULL, "completed_at" INTEGER NULL, "series_id" TEXT NULL REFERENCES task_series (id) ON DELETE SET NULL, "occurrence_date" INTEGER NULL, "waiting_on_kind" TEXT NULL, "waiting_on" TEXT NULL, "follow_up_date" INTEGER NULL, "sort_order" INTEGER NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id"));)sql"},
                {"time_entries", R"sql(CREATE TABLE IF NOT EXISTS "time_entries" ("id" TEXT NOT NULL, "task_id" TEXT NULL REFERENCES tasks (id) ON DELETE CASCADE, "project_id" TEXT NULL REFERENCES projects (id) ON DELETE CASCADE, "started_at" INTEGER NOT NULL, "ended_at" INTEGER NULL, "duration_seconds" INTEGER NULL, "notes" TEXT NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id"));)sql"},
                {"work_sessions",
                 R"sql(CREATE TABLE IF NOT EXISTS "work_sessions" ("id" TEXT NOT NULL, "date" INTEGER NOT NULL, "started_at" INTEGER NOT NULL, "ended_at" INTEGER NULL, "rounded_duration_seconds" INTEGER NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id"));)sql"},
                {"calendar_accounts",
                 R"sql(CREATE TABLE IF NOT EXISTS "calendar_accounts" ("id" TEXT NOT NULL, "provider" TEXT NOT NULL DEFAULT 'google', "email" TEXT NOT NULL, "display_name" TEXT NULL, "token_ref" TEXT NOT NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id"));)sql"},
                {"calendar_subscriptions",
                 R"sql(CREATE TABLE IF NOT EXISTS "calendar_subscriptions" ("id" TEXT NOT NULL, "account_id" TEXT NOT NULL REFERENCES calendar_accounts (id) ON DELETE CASCADE, "external_id" TEXT NOT NULL, "display_name" TEXT NOT NULL, "color" TEXT NULL, "enabled" INTEGER NOT NULL DEFAULT 1 CHECK ("enabled" IN (0, 1)), "optional_attendance_default" INTEGER NOT NULL DEFAULT 0 CHECK ("optional_attendance_default" IN (0, 1)), "sync_token" TEXT NULL, "last_full_sync_at" INTEGER NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id"), UNIQUE ("account_id", "external_id"));)sql"},
                {"meetings",
                 R"sql(CREATE TABLE IF NOT EXISTS "meetings" ("id" TEXT NOT NULL, "title" TEXT NOT NULL, "start_time" INTEGER NOT NULL, "end_time" INTEGER NOT NULL, "location" TEXT NULL, "meeting_link" TEXT NULL, "google_calendar_url" TEXT NULL, "attendees" TEXT NULL, "note_id" TEXT NULL REFERENCES notes (id) ON DELETE SET NULL, "project_id" TEXT NULL REFERENCES projects (id) ON DELETE SET NULL, "origin" TEXT NOT NULL DEFAULT 'native', "external_id" TEXT NULL, "calendar_subscription_id" TEXT NULL REFERENCES calendar_subscriptions (id) ON DELETE CASCADE, "etag" TEXT NULL, "i_cal_uid" TEXT NULL, "is_all_day" INTEGER NOT NULL DEFAULT 0 CHECK ("is_all_day" IN (0, 1)), "event_type" TEXT NOT NULL DEFAULT 'standard', "recurrence" TEXT NULL, "recurring_meeting_id" TEXT NULL REFERENCES meetings (id) ON DELETE CASCADE, "original_start_time" INTEGER NULL, "is_cancelled" INTEGER NOT NULL DEFAULT 0 CHECK ("is_cancelled" IN (0, 1)), "response_status" TEXT NULL, "attendance_intent" TEXT NULL, "status" TEXT NOT NULL DEFAULT 'upcoming', "actual_contribution_seconds" INTEGER NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id"), UNIQUE ("calendar_subscription_id", "external_id"));)sql"},
                {"meeting_attendances",
                 R"sql(CREATE TABLE IF NOT EXISTS "meeting_attendances" ("meeting_id" TEXT NOT NULL REFERENCES meetings (id) ON DELETE CASCADE, "occurrence_start" INTEGER NOT NULL, "intent" TEXT NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("meeting_id", "occurrence_start"));)sql"},
                {"meeting_recordings",
                 R"sql(CREATE TABLE IF NOT EXISTS "meeting_recordings" ("id" TEXT NOT NULL, "meeting_id" TEXT NOT NULL REFERENCES meetings (id) ON DELETE CASCADE, "occurrence_start" INTEGER NULL, "status" TEXT NOT NULL DEFAULT 'recording', "audio_path" TEXT NULL, "locale" TEXT NULL, "transcript" TEXT NULL, "summary" TEXT NULL, "action_items" TEXT NULL, "decisions" TEXT NULL, "error_message" TEXT NULL, "started_at" INTEGER NOT NULL, "stopped_at" INTEGER NULL, "completed_at" INTEGER NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id"));)sql"},
                {"note_links",
                 R"sql(CREATE TABLE IF NOT EXISTS "note_links" ("source_note_id" TEXT NOT NULL REFERENCES notes (id) ON DELETE CASCADE, "target_note_id" TEXT NOT NULL REFERENCES notes (id) ON DELETE CASCADE, PRIMARY KEY ("source_note_id", "target_note_id"));)sql"},
                {"tags",
                 R"sql(CREATE TABLE IF NOT EXISTS "tags" ("id" TEXT NOT NULL, "name" TEXT NOT NULL UNIQUE, "color" TEXT NULL, PRIMARY KEY ("id"));)sql"},
                {"note_tags",
                 R"sql(CREATE TABLE IF NOT EXISTS "note_tags" ("note_id" TEXT NOT NULL REFERENCES notes (id) ON DELETE CASCADE, "tag_id" TEXT NOT NULL REFERENCES tags (id) ON DELETE CASCADE, PRIMARY KEY ("note_id", "tag_id"));)sql"},
                {"task_tags",
                 R"sql(CREATE TABLE IF NOT EXISTS "task_tags" ("task_id" TEXT NOT NULL REFERENCES tasks (id) ON DELETE CASCADE, "tag_id" TEXT NOT NULL REFERENCES tags (id) ON DELETE CASCADE, PRIMARY KEY ("task_id", "tag_id"));)sql"},
                {"task_links",
                 R"sql(CREATE TABLE IF NOT EXISTS "task_links" ("id" TEXT NOT NULL, "task_id" TEXT NOT NULL REFERENCES tasks (id) ON DELETE CASCADE, "type" TEXT NOT NULL, "title" TEXT NOT NULL, "url" TEXT NOT NULL, "external_id" TEXT NULL, "metadata" TEXT NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id"));)sql"},
                {"task_note_links",
                 R"sql(CREATE TABLE IF NOT EXISTS "task_note_links" ("task_id" TEXT NOT NULL REFERENCES tasks (id) ON DELETE CASCADE, "note_id" TEXT NOT NULL REFERENCES notes (id) ON DELETE CASCADE, PRIMARY KEY ("task_id", "note_id"));)sql"},
                {"settings",
                 R"sql(CREATE TABLE IF NOT EXISTS "settings" ("id" TEXT NOT NULL DEFAULT 'app', "business_day_start_hour" INTEGER NOT NULL DEFAULT 8, "business_day_end_hour" INTEGER NOT NULL DEFAULT 17, "show_declined_meetings" INTEGER NOT NULL DEFAULT 0 CHECK ("show_declined_meetings" IN (0, 1)), "join_overlay_lead_minutes" INTEGER NOT NULL DEFAULT 0, "full_screen_join_overlay_enabled" INTEGER NOT NULL DEFAULT 1 CHECK ("full_screen_join_overlay_enabled" IN (0, 1)), "suppress_join_overlay_when_not_attending" INTEGER NOT NULL DEFAULT 0 CHECK ("suppress_join_overlay_when_not_attending" IN (0, 1)), "theme_mode" TEXT NOT NULL DEFAULT 'system', "capture_last_mode" TEXT NULL, "capture_last_project_id" TEXT NULL REFERENCES projects (id) ON DELETE SET NULL, "ai_assist_enabled" INTEGER NOT NULL DEFAULT 1 CHECK ("ai_assist_enabled" IN (0, 1)), "ai_project_routing_enabled" INTEGER NOT NULL DEFAULT 0 CHECK ("ai_project_routing_enabled" IN (0, 1)), "ai_capture_mode_inference_enabled" INTEGER NOT NULL DEFAULT 0 CHECK ("ai_capture_mode_inference_enabled" IN (0, 1)), "ai_meeting_attendance_enabled" INTEGER NOT NULL DEFAULT 1 CHECK ("ai_meeting_attendance_enabled" IN (0, 1)), "ai_day_plan_proposals_enabled" INTEGER NOT NULL DEFAULT 0 CHECK ("ai_day_plan_proposals_enabled" IN (0, 1)), "ai_action_item_filtering_enabled" INTEGER NOT NULL DEFAULT 0 CHECK ("ai_action_item_filtering_enabled" IN (0, 1)), "ai_gap_classification_enabled" INTEGER NOT NULL DEFAULT 1 CHECK ("ai_gap_classification_enabled" IN (0, 1)), "mcp_server_enabled" INTEGER NOT NULL DEFAULT 0 CHECK ("mcp_server_enabled" IN (0, 1)), "mcp_allow_writes" INTEGER NOT NULL DEFAULT 0 CHECK ("mcp_allow_writes" IN (0, 1)), "read_later_automation_hint_shown" INTEGER NOT NULL DEFAULT 0 CHECK ("read_later_automation_hint_shown" IN (0, 1)), "nudges_quiet" INTEGER NOT NULL DEFAULT 0 CHECK ("nudges_quiet" IN (0, 1)), "nudge_over_estimate_enabled" INTEGER NOT NULL DEFAULT 0 CHECK ("nudge_over_estimate_enabled" IN (0, 1)), "nudge_pre_standup_enabled" INTEGER NOT NULL DEFAULT 0 CHECK ("nudge_pre_standup_enabled" IN (0, 1)), "nudge_end_of_day_enabled" INTEGER NOT NULL DEFAULT 0 CHECK ("nudge_end_of_day_enabled" IN (0, 1)), "nudge_clock_in_enabled" INTEGER NOT NULL DEFAULT 0 CHECK ("nudge_clock_in_enabled" IN (0, 1)), "nudge_clock_in_delay_minutes" INTEGER NOT NULL DEFAULT 30, "away_detection_enabled" INTEGER NOT NULL DEFAULT 0 CHECK ("away_detection_enabled" IN (0, 1)), "away_threshold_minutes" INTEGER NOT NULL DEFAULT 10, "activity_suggestions_enabled" INTEGER NOT NULL DEFAULT 0 CHECK ("activity_suggestions_enabled" IN (0, 1)), "morning_briefing_dismissed_on" INTEGER NULL, "weekly_planning_prompt_weekday" INTEGER NOT NULL DEFAULT 1, "weekly_planned_week" INTEGER NULL, "weekly_intention_note_id" TEXT NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id"));)sql"},
                {"day_reflections",
                 R"sql(CREATE TABLE IF NOT EXISTS "day_reflections" ("date" INTEGER NOT NULL, "what_mattered" TEXT NOT NULL DEFAULT '', "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("date"));)sql"},
                {"project_routing_decisions",
                 R"sql(CREATE TABLE IF NOT EXISTS "project_routing_decisions" ("id" TEXT NOT NULL, "entity_type" TEXT NOT NULL, "entity_id" TEXT NOT NULL, "project_id" TEXT NULL REFERENCES projects (id) ON DELETE SET NULL, "confidence" REAL NOT NULL, "disposition" TEXT NOT NULL, "created_at" INTEGER NOT NULL, "undone_at" INTEGER NULL, "acknowledged_at" INTEGER NULL, PRIMARY KEY ("id"));)sql"},
                {"day_plan_dismissals",
                 R"sql(CREATE TABLE IF NOT EXISTS "day_plan_dismissals" ("id" TEXT NOT NULL, "task_id" TEXT NOT NULL REFERENCES tasks (id) ON DELETE CASCADE, "day" INTEGER NOT NULL, "dismissed_at" INTEGER NOT NULL, PRIMARY KEY ("id"), UNIQUE ("task_id", "day"));)sql"},
                {"untracked_gap_dismissals",
                 R"sql(CREATE TABLE IF NOT EXISTS "untracked_gap_dismissals" ("id" TEXT NOT NULL, "day" INTEGER NOT NULL, "gap_start" INTEGER NOT NULL, "gap_end" INTEGER NOT NULL, "dismissed_at" INTEGER NOT NULL, PRIMARY KEY ("id"), UNIQUE ("gap_start", "gap_end"));)sql"},
                {"agent_runs",
                 R"sql(CREATE TABLE IF NOT EXISTS "agent_runs" ("id" TEXT NOT NULL, "task_id" TEXT NOT NULL REFERENCES tasks (id) ON DELETE CASCADE, "agent" TEXT NOT NULL, "started_at" INTEGER NOT NULL, "ended_at" INTEGER NULL, "runtime_seconds" INTEGER NULL, "progress" TEXT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id"));)sql"},
                {"articles",
                 R"sql(CREATE TABLE IF NOT EXISTS "articles" ("id" TEXT NOT NULL, "url" TEXT NOT NULL, "normalized_url" TEXT NOT NULL UNIQUE, "title" TEXT NOT NULL, "site_name" TEXT NULL, "domain" TEXT NOT NULL, "note" TEXT NULL, "favicon_path" TEXT NULL, "image_path" TEXT NULL, "saved_at" INTEGER NOT NULL, "scheduled_date" INTEGER NULL, "read_at" INTEGER NULL, "metadata_status" TEXT NOT NULL DEFAULT 'pending', "metadata_attempts" INTEGER NOT NULL DEFAULT 0, PRIMARY KEY ("id"));)sql"},
                {"sent_nudges",
                 R"sql(CREATE TABLE IF NOT EXISTS "sent_nudges" ("kind" TEXT NOT NULL, "subject" TEXT NOT NULL, "day" INTEGER NOT NULL, "sent_at" INTEGER NOT NULL, PRIMARY KEY ("kind", "subject", "day"));)sql"},
};
} // namespace

TEST(Tables, CreateStatementsAreAssembledFromTheColumnDefinitions) {
    DatabaseFixture f;
    const auto tables = f.db->allTables();
    ASSERT_EQ(std::size(goldenCreates), tables.size());
    for (size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(tables[i]->actualTableName(), QString::fromLatin1(goldenCreates[i].table));
        EXPECT_EQ(tables[i]->createStatement(), QString::fromUtf8(goldenCreates[i].statement))
            << goldenCreates[i].table;
    }
}

TEST(Tables, SchemaListsKeepTheDeclarationOrder) {
    DatabaseFixture f;
    const auto tables = f.db->allTables();
    ASSERT_EQ(tables.size(), 28u);
    EXPECT_EQ(tables.front()->actualTableName(), QStringLiteral("spaces"));
    EXPECT_EQ(tables.back()->actualTableName(), QStringLiteral("sent_nudges"));
    const auto entities = f.db->allSchemaEntities();
    ASSERT_EQ(entities.size(), 30u);
    EXPECT_EQ(entities[28].name(), QStringLiteral("meetings_recurring_meeting_id"));
    EXPECT_EQ(
        entities[28].createStatement(),
        QStringLiteral("CREATE INDEX meetings_recurring_meeting_id ON meetings (recurring_meeting_id)"));
    EXPECT_EQ(entities[29].name(), QStringLiteral("meeting_recordings_meeting_id"));
    EXPECT_EQ(
        entities[29].createStatement(),
        QStringLiteral("CREATE INDEX meeting_recordings_meeting_id ON meeting_recordings (meeting_id)"));
    EXPECT_EQ(&f.db->tasks(), &f.db->tasks());
    EXPECT_EQ(&f.db->settings(), tables[20]);
    // The columns of a description follow the table's column order.
    EXPECT_EQ(f.db->notes().columns().back().name(), QStringLiteral("is_archived"));
    EXPECT_EQ(f.db->notes().columns().back().def().field, QStringLiteral("isArchived"));
    EXPECT_EQ(f.db->meetings().iCalUid.def().field, QStringLiteral("iCalUid"));
}

TEST(Tables, InsertingOnlyTheRequiredColumnsGivesTheDocumentedDefaults) {
    DatabaseFixture f;
    const auto* db = f.db.get();
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime noon(QDate(2025, 4, 1), QTime(12, 0));
    f.run([&](SqlConnection& c) {
        auto p = ProjectsCompanion::insert(QStringLiteral("P"));
        const Project project = c.insertReturning(db->projects(), p);
        EXPECT_FALSE(project.id.isEmpty());
        EXPECT_EQ(project.status, ProjectStatus::active);
        EXPECT_EQ(project.role, ProjectRole::owner);
        EXPECT_FALSE(project.isDefault);
        EXPECT_EQ(project.spaceId, std::nullopt);

        const Task task = c.insertReturning(db->tasks(), TasksCompanion::insert(QStringLiteral("T")));
        EXPECT_EQ(task.status, TaskStatus::todo);
        EXPECT_EQ(task.priority, TaskPriority::medium);
        EXPECT_EQ(task.projectId, std::nullopt);
        EXPECT_GE(task.createdAt, before);
        EXPECT_EQ(task.createdAt, task.updatedAt);

        const TaskSeries series = c.insertReturning(
            db->taskSeriesTable(),
            TaskSeriesTableCompanion::insert(QStringLiteral("FREQ=DAILY"), noon, noon, QStringLiteral("S")));
        EXPECT_EQ(series.priority, TaskPriority::medium);

        const auto repo = c.insertReturning(
            db->projectGithubRepositories(),
            ProjectGithubRepositoriesCompanion::insert(project.id, QStringLiteral("o"), QStringLiteral("r"),
                                                       QStringLiteral("https://github.com/o/r")));
        EXPECT_EQ(repo.host, QStringLiteral("github.com"));
        EXPECT_EQ(repo.sortOrder, 0);

        const auto account = c.insertReturning(
            db->calendarAccounts(),
            CalendarAccountsCompanion::insert(QStringLiteral("me@example.com"), QStringLiteral("ref")));
        EXPECT_EQ(account.provider, CalendarProvider::google);
        const auto subscription = c.insertReturning(
            db->calendarSubscriptions(), CalendarSubscriptionsCompanion::insert(
                                             account.id, QStringLiteral("cal"), QStringLiteral("Work")));
        EXPECT_TRUE(subscription.enabled);
        EXPECT_FALSE(subscription.optionalAttendanceDefault);

        const Meeting meeting = c.insertReturning(
            db->meetings(), MeetingsCompanion::insert(QStringLiteral("M"), noon, noon.addSecs(3600)));
        EXPECT_EQ(meeting.origin, MeetingOrigin::native);
        EXPECT_EQ(meeting.eventType, MeetingEventType::standard);
        EXPECT_EQ(meeting.status, MeetingStatus::upcoming);
        EXPECT_FALSE(meeting.isAllDay);
        EXPECT_FALSE(meeting.isCancelled);
        EXPECT_EQ(meeting.calendarSubscriptionId, std::nullopt);

        const auto recording =
            c.insertReturning(db->meetingRecordings(), MeetingRecordingsCompanion::insert(meeting.id));
        EXPECT_EQ(recording.status, RecordingStatus::recording);
        EXPECT_GE(recording.startedAt, before);

        const Note note = c.insertReturning(db->notes(), NotesCompanion::insert(QStringLiteral("N")));
        EXPECT_EQ(note.content, QString());
        EXPECT_EQ(note.contentPlain, QString());
        EXPECT_FALSE(note.isArchived);

        const Article article = c.insertReturning(
            db->articles(), ArticlesCompanion::insert(QStringLiteral("https://a.example/x?utm=1"),
                                                      QStringLiteral("https://a.example/x"),
                                                      QStringLiteral("A"), QStringLiteral("a.example")));
        EXPECT_EQ(article.metadataStatus, ArticleMetadataStatus::pending);
        EXPECT_EQ(article.metadataAttempts, 0);
        EXPECT_EQ(article.scheduledDate, std::nullopt);
        EXPECT_EQ(article.readAt, std::nullopt);
        EXPECT_GE(article.savedAt, before);

        const auto reflection =
            c.insertReturning(db->dayReflections(), DayReflectionsCompanion::insert(noon));
        EXPECT_EQ(reflection.whatMattered, QString());

        const auto entry = c.insertReturning(db->timeEntries(), TimeEntriesCompanion::insert(noon));
        EXPECT_EQ(entry.endedAt, std::nullopt);
        EXPECT_EQ(entry.durationSeconds, std::nullopt);

        const auto link = c.insertReturning(db->taskLinks(),
                                            TaskLinksCompanion::insert(task.id, ExternalLinkType::confluence,
                                                                       QStringLiteral("Design page"),
                                                                       QStringLiteral("https://c")));
        EXPECT_EQ(link.type, ExternalLinkType::confluence);
        EXPECT_EQ(c.querySingle(QStringLiteral("SELECT type FROM task_links")).text(u"type"),
                  QStringLiteral("confluence"));

        // The settings row: created by writing one column, every other column from its default.
        SettingsCompanion s;
        s.aiProjectRoutingEnabled = true;
        s.updatedAt = noon;
        c.upsert(db->settings(), s);
        const Setting setting = c.select(db->settings()).getSingle();
        EXPECT_EQ(setting.id, QStringLiteral("app"));
        EXPECT_TRUE(setting.aiProjectRoutingEnabled);
        EXPECT_TRUE(setting.aiAssistEnabled);
        EXPECT_EQ(setting.businessDayStartHour, 8);
        EXPECT_EQ(setting.businessDayEndHour, 17);
        EXPECT_FALSE(setting.showDeclinedMeetings);
        EXPECT_EQ(setting.joinOverlayLeadMinutes, 0);
        EXPECT_TRUE(setting.fullScreenJoinOverlayEnabled);
        EXPECT_EQ(setting.themeMode, QStringLiteral("system"));
        EXPECT_TRUE(setting.aiMeetingAttendanceEnabled);
        EXPECT_TRUE(setting.aiGapClassificationEnabled);
        EXPECT_FALSE(setting.mcpServerEnabled);
        EXPECT_EQ(setting.nudgeClockInDelayMinutes, 30);
        EXPECT_EQ(setting.awayThresholdMinutes, 10);
        EXPECT_EQ(setting.weeklyPlanningPromptWeekday, 1);
        EXPECT_EQ(setting.captureLastMode, std::nullopt);
        EXPECT_EQ(setting.captureLastProjectId, std::nullopt);
        EXPECT_EQ(setting.morningBriefingDismissedOn, std::nullopt);
        EXPECT_EQ(setting.weeklyPlannedWeek, std::nullopt);
        EXPECT_EQ(setting.weeklyIntentionNoteId, std::nullopt);
        EXPECT_GE(setting.createdAt, before);
        EXPECT_EQ(setting.updatedAt, noon);
    });
}

namespace {
// A small world of rows wired together by every foreign key.
void seedGraph(SqlConnection& c) {
    const QStringList statements{
        "INSERT INTO spaces (id, name, created_at, updated_at) VALUES ('s', 'Space', 0, 0)",
        "INSERT INTO projects (id, space_id, name, created_at, updated_at) VALUES ('p', 's', 'P', 0, 0)",
        "INSERT INTO notes (id, project_id, title, created_at, updated_at) VALUES ('pn', 'p', 'project "
        "note', 0, 0)",
        "INSERT INTO notes (id, title, created_at, updated_at) VALUES ('n', 'N', 0, 0), ('m', 'M', 0, 0)",
        "INSERT INTO task_series (id, rule, anchor_date, last_occurrence_date, title, created_at, "
        "updated_at) "
        "VALUES ('ser', 'FREQ=DAILY', 0, 0, 'S', 0, 0)",
        "INSERT INTO tasks (id, project_id, title, note_id, created_at, updated_at) VALUES ('t', 'p', 'T', "
        "'n', 0, 0)",
        "INSERT INTO tasks (id, project_id, parent_task_id, title, created_at, updated_at) VALUES ('sub', "
        "'p', 't', 'Sub', 0, 0)",
        "INSERT INTO tasks (id, parent_task_id, series_id, title, created_at, updated_at) VALUES ('free', "
        "'t', 'ser', 'Free', 0, 0)",
        "INSERT INTO task_links (id, task_id, type, title, url, created_at, updated_at) VALUES ('l', 't', "
        "'jira', 'J', 'u', 0, 0)",
        "INSERT INTO task_note_links (task_id, note_id) VALUES ('t', 'm')",
        "INSERT INTO tags (id, name) VALUES ('g', 'tag')",
        "INSERT INTO task_tags (task_id, tag_id) VALUES ('t', 'g')",
        "INSERT INTO note_tags (note_id, tag_id) VALUES ('n', 'g')",
        "INSERT INTO note_links (source_note_id, target_note_id) VALUES ('n', 'm'), ('m', 'n'), ('m', 'm')",
        "INSERT INTO time_entries (id, task_id, started_at, created_at, updated_at) VALUES ('e1', 't', 0, 0, "
        "0)",
        "INSERT INTO time_entries (id, project_id, started_at, created_at, updated_at) VALUES ('e2', 'p', 0, "
        "0, 0)",
        "INSERT INTO time_entries (id, task_id, started_at, created_at, updated_at) VALUES ('e3', 'free', 0, "
        "0, 0)",
        "INSERT INTO agent_runs (id, task_id, agent, started_at, updated_at) VALUES ('r', 't', 'claude', 0, "
        "0)",
        "INSERT INTO day_plan_dismissals (id, task_id, day, dismissed_at) VALUES ('d', 't', 0, 0)",
        "INSERT INTO project_github_repositories (id, project_id, owner, repo, url, created_at) VALUES "
        "('gr', 'p', 'o', 'r', 'u', 0)",
        "INSERT INTO project_routing_decisions (id, entity_type, entity_id, project_id, confidence, "
        "disposition, created_at) "
        "VALUES ('rd', 'task', 't', 'p', 0.9, 'applyWithUndo', 0)",
        "INSERT INTO settings (capture_last_project_id, weekly_intention_note_id, created_at, updated_at) "
        "VALUES ('p', 'm', 0, 0)",
        "INSERT INTO calendar_accounts (id, email, token_ref, created_at, updated_at) VALUES ('a', 'me@x', "
        "'ref', 0, 0)",
        "INSERT INTO calendar_subscriptions (id, account_id, external_id, display_name, created_at, "
        "updated_at) "
        "VALUES ('cs', 'a', 'cal', 'Cal', 0, 0)",
        "INSERT INTO meetings (id, title, start_time, end_time, project_id, note_id, "
        "calendar_subscription_id, created_at, updated_at) "
        "VALUES ('master', 'Weekly', 0, 1, 'p', 'n', 'cs', 0, 0)",
        "INSERT INTO meetings (id, title, start_time, end_time, recurring_meeting_id, created_at, "
        "updated_at) "
        "VALUES ('instance', 'Weekly', 0, 1, 'master', 0, 0)",
        "INSERT INTO meetings (id, title, start_time, end_time, project_id, created_at, updated_at) VALUES "
        "('native', 'N', 0, 1, 'p', 0, 0)",
        "INSERT INTO meeting_attendances (meeting_id, occurrence_start, intent, updated_at) VALUES "
        "('instance', 0, 'planned', 0)",
        "INSERT INTO meeting_recordings (id, meeting_id, started_at, created_at, updated_at) VALUES ('rec', "
        "'instance', 0, 0, 0)",
    };
    for (const auto& s : statements)
        c.execute(s);
}

QStringList ids(SqlConnection& c, const QString& table, const QString& column = QStringLiteral("id")) {
    QStringList out;
    for (const auto& r : c.query(QStringLiteral("SELECT %1 AS v FROM %2 ORDER BY 1").arg(column, table)))
        out << (r.isNull(u"v") ? QStringLiteral("NULL") : r.text(u"v"));
    return out;
}
} // namespace

TEST(Tables, DeletesCascadeOrSetNullAsTheForeignKeysSay) {
    struct Case {
        const char* name;
        const char* deletion;
        std::vector<std::pair<QString, QStringList>> expected; // "SELECT column FROM table" -> values
    };
    const Case cases[] = {
        {"space", "DELETE FROM spaces", {{"projects|space_id", {"NULL"}}}},
        {"project",
         "DELETE FROM projects",
         {{"tasks|id", {"free"}},
          {"tasks|parent_task_id", {"NULL"}},
          {"notes|id", {"m", "n"}},
          {"task_links|id", {}},
          {"task_note_links|task_id", {}},
          {"task_tags|task_id", {}},
          {"time_entries|id", {"e3"}},
          {"agent_runs|id", {}},
          {"day_plan_dismissals|id", {}},
          {"project_github_repositories|id", {}},
          {"task_series|id", {"ser"}},
          {"meetings|project_id", {"NULL", "NULL", "NULL"}},
          {"project_routing_decisions|project_id", {"NULL"}},
          {"project_routing_decisions|entity_id", {"t"}},
          {"settings|capture_last_project_id", {"NULL"}}}},
        {"parent task",
         "DELETE FROM tasks WHERE id = 't'",
         {{"tasks|id", {"free", "sub"}},
          {"tasks|parent_task_id", {"NULL", "NULL"}},
          {"task_links|id", {}},
          {"task_note_links|task_id", {}},
          {"task_tags|task_id", {}},
          {"time_entries|id", {"e2", "e3"}},
          {"agent_runs|id", {}},
          {"day_plan_dismissals|id", {}},
          {"project_routing_decisions|entity_id", {"t"}}}},
        {"series", "DELETE FROM task_series", {{"tasks|series_id", {"NULL", "NULL", "NULL"}}}},
        {"note",
         "DELETE FROM notes WHERE id IN ('n', 'm')",
         {{"note_links|source_note_id", {}},
          {"note_tags|note_id", {}},
          {"task_note_links|note_id", {}},
          {"tasks|note_id", {"NULL", "NULL", "NULL"}},
          {"meetings|note_id", {"NULL", "NULL", "NULL"}},
          {"settings|weekly_intention_note_id", {"m"}}}},
        {"tag",
         "DELETE FROM tags",
         {{"note_tags|tag_id", {}}, {"task_tags|tag_id", {}}, {"notes|id", {"m", "n", "pn"}}}},
        {"calendar account",
         "DELETE FROM calendar_accounts",
         {{"calendar_subscriptions|id", {}},
          {"meetings|id", {"native"}},
          {"meeting_attendances|meeting_id", {}},
          {"meeting_recordings|id", {}}}},
        {"recurring master",
         "DELETE FROM meetings WHERE id = 'master'",
         {{"meetings|id", {"native"}},
          {"meeting_attendances|meeting_id", {}},
          {"meeting_recordings|id", {}}}},
    };
    for (const auto& k : cases) {
        DatabaseFixture f;
        const auto result = f.run([&](SqlConnection& c) {
            seedGraph(c);
            c.execute(QString::fromLatin1(k.deletion));
            std::vector<QStringList> out;
            for (const auto& [query, _] : k.expected) {
                const QStringList parts = query.split(u'|');
                out.push_back(ids(c, parts[0], parts[1]));
            }
            return out;
        });
        for (size_t i = 0; i < k.expected.size(); ++i)
            EXPECT_EQ(result[i], k.expected[i].second) << k.name << ": " << k.expected[i].first.toStdString();
    }
}

TEST(Tables, UniqueKeysRefuseOnlyTrueDuplicates) {
    struct Case {
        const char* name;
        const char* accepted;
        const char* refused; // empty: no duplicate to refuse
    };
    const Case cases[] = {
        {"tag names are case-sensitive", "INSERT INTO tags (id, name) VALUES ('g2', 'TAG')",
         "INSERT INTO tags (id, name) VALUES ('g3', 'tag')"},
        {"repository per project and host",
         "INSERT INTO project_github_repositories (id, project_id, owner, repo, url, created_at) "
         "VALUES ('gr2', 'q', 'o', 'r', 'u', 0)",
         "INSERT INTO project_github_repositories (id, project_id, host, owner, repo, url, created_at) "
         "VALUES ('gr3', 'p', 'github.com', 'o', 'r', 'u2', 0)"},
        {"one plan dismissal per task and day",
         "INSERT INTO day_plan_dismissals (id, task_id, day, dismissed_at) VALUES ('d2', 't', 86400, 0)",
         "INSERT INTO day_plan_dismissals (id, task_id, day, dismissed_at) VALUES ('d3', 't', 0, 5)"},
        {"gap dismissals by their bounds only",
         "INSERT INTO untracked_gap_dismissals (id, day, gap_start, gap_end, dismissed_at) VALUES ('u1', 0, "
         "10, 20, 0)",
         "INSERT INTO untracked_gap_dismissals (id, day, gap_start, gap_end, dismissed_at) VALUES ('u2', "
         "86400, 10, 20, 0)"},
        {"mirrored meetings per calendar; native ones never collide",
         "INSERT INTO meetings (id, title, start_time, end_time, created_at, updated_at) VALUES ('n2', 'N', "
         "0, 1, 0, 0)",
         "INSERT INTO meetings (id, title, start_time, end_time, calendar_subscription_id, external_id, "
         "created_at, "
         "updated_at) VALUES ('dup', 'W', 0, 1, 'cs', 'ev', 0, 0)"},
        {"articles by normalised address",
         "INSERT INTO articles (id, url, normalized_url, title, domain, saved_at) VALUES ('a2', 'https://x', "
         "'https://x/2', 'A', 'x', 0)",
         "INSERT INTO articles (id, url, normalized_url, title, domain, saved_at) VALUES ('a3', 'https://y', "
         "'https://x/1', 'A', 'x', 0)"},
        {"calendars per account",
         "INSERT INTO calendar_subscriptions (id, account_id, external_id, display_name, created_at, "
         "updated_at) "
         "VALUES ('cs2', 'a', 'other', 'Other', 0, 0)",
         "INSERT INTO calendar_subscriptions (id, account_id, external_id, display_name, created_at, "
         "updated_at) "
         "VALUES ('cs3', 'a', 'cal', 'Again', 0, 0)"},
        {"sent nudges per kind, subject and day",
         "INSERT INTO sent_nudges (kind, subject, day, sent_at) VALUES ('clockIn', 'today', 86400, 0)",
         "INSERT INTO sent_nudges (kind, subject, day, sent_at) VALUES ('clockIn', 'today', 0, 9)"},
    };
    for (const auto& k : cases) {
        DatabaseFixture f;
        const int acceptedCode = test::sqliteErrorOf([&] {
            f.run([&](SqlConnection& c) {
                c.execute(QStringLiteral("INSERT INTO projects (id, name, created_at, updated_at) VALUES "
                                         "('p', 'P', 0, 0), ('q', 'Q', 0, 0)"));
                c.execute(QStringLiteral(
                    "INSERT INTO tasks (id, title, created_at, updated_at) VALUES ('t', 'T', 0, 0)"));
                c.execute(QStringLiteral("INSERT INTO tags (id, name) VALUES ('g', 'tag')"));
                c.execute(QStringLiteral(
                    "INSERT INTO project_github_repositories (id, project_id, owner, repo, url, created_at) "
                    "VALUES ('gr', 'p', 'o', 'r', 'u', 0)"));
                c.execute(QStringLiteral("INSERT INTO day_plan_dismissals (id, task_id, day, dismissed_at) "
                                         "VALUES ('d', 't', 0, 0)"));
                c.execute(QStringLiteral("INSERT INTO calendar_accounts (id, email, token_ref, created_at, "
                                         "updated_at) VALUES ('a', 'e', 'r', 0, 0)"));
                c.execute(QStringLiteral("INSERT INTO calendar_subscriptions (id, account_id, external_id, "
                                         "display_name, created_at, "
                                         "updated_at) VALUES ('cs', 'a', 'cal', 'Cal', 0, 0)"));
                c.execute(QStringLiteral("INSERT INTO meetings (id, title, start_time, end_time, "
                                         "calendar_subscription_id, external_id, "
                                         "created_at, updated_at) VALUES ('w', 'W', 0, 1, 'cs', 'ev', 0, 0), "
                                         "('n1', 'N', 0, 1, NULL, NULL, 0, 0)"));
                c.execute(
                    QStringLiteral("INSERT INTO articles (id, url, normalized_url, title, domain, saved_at) "
                                   "VALUES ('a1', 'https://x', 'https://x/1', 'A', 'x', 0)"));
                c.execute(QStringLiteral(
                    "INSERT INTO untracked_gap_dismissals (id, day, gap_start, gap_end, dismissed_at) "
                    "VALUES ('u0', 0, 10, 30, 0)"));
                c.execute(QStringLiteral("INSERT INTO sent_nudges (kind, subject, day, sent_at) VALUES "
                                         "('clockIn', 'today', 0, 0)"));
                c.execute(QString::fromLatin1(k.accepted));
            });
        });
        EXPECT_EQ(acceptedCode, 0) << k.name;
        const int refusedCode = test::sqliteErrorOf(
            [&] { f.run([&](SqlConnection& c) { c.execute(QString::fromLatin1(k.refused)); }); });
        EXPECT_TRUE(refusedCode == SQLITE_CONSTRAINT_UNIQUE || refusedCode == SQLITE_CONSTRAINT_PRIMARYKEY)
            << k.name << ": " << refusedCode;
    }
}

TEST(Tables, StoredEnumTextReadsThroughItsConverter) {
    DatabaseFixture f;
    f.run([](SqlConnection& c) {
        c.execute(QStringLiteral(
            "INSERT INTO github_connections (host, auth_method, token_ref, created_at, updated_at) "
            "VALUES ('github.com', 'oauth-app', 'ref', 0, 0)"));
        c.execute(QStringLiteral(
            "INSERT INTO meetings (id, title, start_time, end_time, event_type, created_at, updated_at) "
            "VALUES ('m', 'M', 0, 1, 'somethingNew', 0, 0)"));
        c.execute(QStringLiteral("INSERT INTO tasks (id, title, waiting_on_kind, created_at, updated_at) "
                                 "VALUES ('a', 'A', NULL, 0, 0), ('b', 'B', 'ticket', 0, 0)"));
    });
    const auto* db = f.db.get();
    EXPECT_EQ(
        f.run([&](SqlConnection& c) { return c.select(db->githubConnections()).getSingle().authMethod; }),
        GithubAuthMethod::pat);
    EXPECT_EQ(f.run([&](SqlConnection& c) { return c.select(db->meetings()).getSingle().eventType; }),
              MeetingEventType::standard);
    const auto tasks =
        f.run([&](SqlConnection& c) { return c.select(db->tasks()).orderBy({db->tasks().id.asc()}).get(); });
    EXPECT_EQ(tasks.at(0).waitingOnKind, std::nullopt);
    EXPECT_EQ(tasks.at(1).waitingOnKind, WaitingOnKind::ticket);

    f.run(
        [](SqlConnection& c) { c.execute(QStringLiteral("UPDATE meetings SET response_status = 'maybe'")); });
    EXPECT_THROW(f.run([&](SqlConnection& c) { return c.select(db->meetings()).getSingle(); }),
                 ArgumentError);
    // A NOT NULL column holding NULL (a file written by something else) cannot be read either.
    try {
        f.run([&](SqlConnection& c) {
            QStringList columns;
            for (const auto& col : db->tasks().schema().columns)
                columns << (col.name == u"title" ? QStringLiteral("NULL AS title") : col.name);
            return db->tasks().map(c.querySingle(
                QStringLiteral("SELECT %1 FROM tasks WHERE id = 'a'").arg(columns.join(u", "))));
        });
        ADD_FAILURE() << "read a task without a title";
    } catch (const RowReadError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Null value in the NOT NULL column tasks.title."));
    }
}
