#include "app/core/database/daos/settings_dao.h"
#include "app/core/time/local_day.h"
#include "tests/app/features/mcp_server/mcp_tools_fixture.h"

using namespace orvel;
using test::local;
using test::titlesOf;

namespace {

class McpReadToolsTest : public test::McpToolsTest {};

struct Refusal {
    const char* tool;
    const char* arguments;
    const char* text;
};

} // namespace

TEST_F(McpReadToolsTest, ArgumentsAreReadStrictlyAndRefusedByName) {
    const Refusal cases[] = {
        {"list_tasks", R"({"view":"Inbox"})", R"(Unknown view "Inbox".)"},
        {"list_tasks", R"({})", R"("view" is required.)"},
        {"list_tasks", R"({"view":"scheduled","date":"2026-02-30"})",
         R"("date" is not a real date: 2026-02-30.)"},
        {"list_tasks", R"({"view":"scheduled","date":"30.09.2026"})",
         R"("date" must be a date like 2026-09-23.)"},
        {"list_tasks", R"({"view":"scheduled","date":20260930})",
         R"("date" must be a date like 2026-09-23.)"},
        {"list_tasks", R"({"view":"project"})", R"("projectId" is required.)"},
        {"get_task", R"({"taskId":"nope"})", R"(No task with id "nope".)"},
        {"get_note", R"({"noteId":" "})", R"("noteId" is required.)"},
        {"get_note", R"({"noteId":"nope"})", R"(No note with id "nope".)"},
        {"search", R"({"query":"   "})", R"("query" is required.)"},
        {"search", R"({"query":"\u0001\u0002"})", R"("query" has no words to search for.)"},
        {"list_meetings", R"({"from":"2026-01-01","to":"2026-02-01"})", "Ask for at most 31 days at a time."},
        {"list_meetings", R"({"from":"2026-01-02","to":"2026-01-01"})", R"("to" is before "from".)"},
        {"list_time_entries", R"({"taskId":"nope","from":"2026-01-01"})", R"(No task with id "nope".)"},
        {"list_articles", R"({"filter":"later"})", R"(Unknown filter "later".)"},
        {"get_day_load", R"({"date":"2026-13-01"})", R"("date" is not a real date: 2026-13-01.)"},
    };
    for (const Refusal& c : cases)
        EXPECT_EQ(refusal(c.tool, c.arguments), QString::fromUtf8(c.text)) << c.arguments;
}

TEST_F(McpReadToolsTest, ListTasksViewsWithTheTaskObjectInItsOrder) {
    const QString project = addProject(QStringLiteral("Work"), QStringLiteral("p1"));
    auto waiting = TasksCompanion::insert(QStringLiteral("Waiting"));
    waiting.id = QStringLiteral("w");
    waiting.projectId = project;
    waiting.status = TaskStatus::waiting;
    waiting.waitingOnKind = WaitingOnKind::person;
    waiting.waitingOn = QStringLiteral("Ilse");
    waiting.followUpDate = local(2026, 9, 25);
    waiting.scheduledDate = local(2026, 9, 23);
    waiting.completedAt = local(2026, 3, 29, 3, 30); // just after the clocks went forward
    addTask(waiting);
    addTask(QStringLiteral("Inbox task"), QStringLiteral("i"));
    auto done = TasksCompanion::insert(QStringLiteral("Done inbox task"));
    done.status = TaskStatus::done;
    addTask(done);

    const test::ToolReply scheduled = call("list_tasks", R"({"view":"scheduled","date":"2026-09-23"})");
    EXPECT_EQ(
        scheduled.text,
        R"({"tasks":[{"id":"w","title":"Waiting","status":"waiting","priority":"medium","projectId":"p1","projectName":"Work","scheduledDate":"2026-09-23","dueDate":null,"completedAt":"2026-03-29T03:30:00+02:00","parentTaskId":null,"repeats":false,"waitingOn":{"kind":"person","name":"Ilse"},"followUpDate":"2026-09-25"}]})");
    EXPECT_EQ(titlesOf(ok("list_tasks", R"({"view":" inbox "})")["tasks"].toArray()),
              QStringList{"Inbox task"});
    EXPECT_EQ(titlesOf(ok("list_tasks", R"({"view":"inbox","includeCompleted":"true"})")["tasks"].toArray()),
              QStringList{"Inbox task"});
    EXPECT_EQ(
        titlesOf(ok("list_tasks", R"({"view":"inbox","includeCompleted":true})")["tasks"].toArray()).size(),
        2);
    EXPECT_EQ(titlesOf(ok("list_tasks", R"({"view":"project","projectId":"p1"})")["tasks"].toArray()),
              QStringList{"Waiting"});
    EXPECT_TRUE(ok("list_tasks", R"({"view":"project","projectId":"other"})")["tasks"].toArray().isEmpty());
    EXPECT_EQ(titlesOf(ok("list_tasks", R"({"view":"waiting"})")["tasks"].toArray()), QStringList{"Waiting"});
}

TEST_F(McpReadToolsTest, GetTaskLeavesTheRunningTimerOutOfLoggedTime) {
    const QString id = addTask(QStringLiteral("Report"));
    addEntry(id, local(2026, 9, 22, 9), local(2026, 9, 22, 10, 30));
    addEntry(id, local(2026, 9, 23, 9), std::nullopt); // running
    auto run = AgentRunsCompanion::insert(id, QStringLiteral("Claude Code"), local(2026, 9, 22, 11));
    run.runtimeSeconds = 25 * 60 + 59;
    insert(db_->agentRuns(), run);
    const QJsonObject task = ok("get_task", QByteArray(R"({"taskId":")") + id.toUtf8() + R"("})");
    EXPECT_EQ(task["loggedMinutes"].toInt(), 90);
    EXPECT_EQ(task["sittings"].toInt(), 1);
    EXPECT_EQ(task["agentMinutes"].toInt(), 25);
    EXPECT_EQ(task["agentRuns"][0]["agent"].toString(), "Claude Code");
    EXPECT_EQ(task["agentRuns"][0]["endedAt"], QJsonValue::Null);
    EXPECT_EQ(task["workingNote"], QJsonValue::Null);

    const QJsonArray entries =
        ok("list_time_entries", QByteArray(R"({"taskId":")") + id.toUtf8() +
                                    R"(","from":"2020-01-01","to":"2020-01-02"})")["entries"]
            .toArray();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]["minutes"], QJsonValue::Null); // the running one, newest first
    EXPECT_EQ(entries[1]["minutes"].toInt(), 90);
    EXPECT_EQ(entries[1]["taskTitle"].toString(), "Report");
    EXPECT_EQ(ok("list_time_entries")["entries"].toArray().size(), 1); // today's only
}

TEST_F(McpReadToolsTest, NotePreviewsCollapseWhiteSpaceAndStopAt200Characters) {
    const QString longText = QString(100, u'a') + QStringLiteral(" \n\t ") + QString(100, u'b');
    addNote(QStringLiteral("Long"), longText); // 201 after collapsing
    addNote(QStringLiteral("Exact"), QString(200, u'c') + QStringLiteral("  "));
    const QJsonArray notes = ok("list_notes")["notes"].toArray();
    ASSERT_EQ(notes.size(), 2);
    for (const QJsonValue& note : notes) {
        const QString preview = note["preview"].toString();
        const QString expected = note["title"] == QStringLiteral("Long")
                                     ? QString(100, u'a') + u' ' + QString(99, u'b') + QStringLiteral("…")
                                     : QString(200, u'c');
        EXPECT_EQ(preview, expected);
    }
    EXPECT_EQ(ok("list_notes", R"({"limit":1})")["notes"].toArray().size(), 1);
}

TEST_F(McpReadToolsTest, SearchLimitFallsBackTo50) {
    for (int i = 0; i < 52; ++i)
        addTask(QStringLiteral("Alpha %1").arg(i));
    const struct {
        const char* arguments;
        int count;
    } cases[] = {{R"({"query":"alp"})", 50},
                 {R"({"query":"alp","limit":0})", 50},
                 {R"({"query":"alp","limit":"5"})", 50},
                 {R"({"query":"alp","limit":60})", 52},
                 {R"({"query":"alp","limit":3})", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(ok("search", c.arguments)["tasks"].toArray().size(), c.count) << c.arguments;
}

TEST_F(McpReadToolsTest, MeetingsByRangeAsDaysOrInstantsWithTheLocalOffset) {
    const auto meeting = [this](const char* title, const QDateTime& start, const QDateTime& end,
                                std::function<void(MeetingsCompanion&)> change = {}) {
        auto m = MeetingsCompanion::insert(QString::fromUtf8(title), start, end);
        if (change) change(m);
        addMeeting(m);
    };
    meeting("Summer", local(2026, 10, 24, 14), local(2026, 10, 24, 15));
    meeting("Winter", local(2026, 10, 26, 14), local(2026, 10, 26, 15));
    meeting("Offsite", local(2026, 10, 25), local(2026, 10, 26),
            [](MeetingsCompanion& m) { m.isAllDay = true; });
    meeting("Declined", local(2026, 10, 24, 9), local(2026, 10, 24, 10),
            [](MeetingsCompanion& m) { m.responseStatus = CalendarResponseStatus::declined; });
    meeting("Today", local(2026, 9, 23, 16), local(2026, 9, 23, 17));
    meeting("January", local(2026, 1, 31, 16), local(2026, 1, 31, 17));

    const QJsonArray autumn =
        ok("list_meetings", R"({"from":"2026-10-24","to":"2026-10-26"})")["meetings"].toArray();
    EXPECT_EQ(titlesOf(autumn), (QStringList{"Summer", "Offsite", "Winter"}));
    EXPECT_EQ(autumn[0]["start"].toString(), "2026-10-24T14:00:00+02:00");
    EXPECT_EQ(autumn[1]["start"].toString(), "2026-10-25");
    EXPECT_EQ(autumn[1]["end"].toString(), "2026-10-26");
    EXPECT_EQ(autumn[2]["end"].toString(), "2026-10-26T15:00:00+01:00");
    EXPECT_EQ(
        titlesOf(
            ok("list_meetings", R"({"from":"2026-10-24","includeDeclined":true})")["meetings"].toArray()),
        (QStringList{"Declined", "Summer"}));
    EXPECT_EQ(titlesOf(ok("list_meetings")["meetings"].toArray()), QStringList{"Today"});
    EXPECT_EQ(titlesOf(ok("list_meetings", R"({"to":"2026-10-23"})")["meetings"].toArray()),
              QStringList{"Today"});
    EXPECT_EQ(refusal("list_meetings", R"({"to":"2026-10-24"})"), "Ask for at most 31 days at a time.");
    EXPECT_EQ(
        titlesOf(ok("list_meetings", R"({"from":"2026-01-01","to":"2026-01-31"})")["meetings"].toArray()),
        QStringList{"January"});
}

TEST_F(McpReadToolsTest, DayLoadCountsTimedAcceptedMeetingsAndWaitingTasksApart) {
    test::await(db_->settingsDao().setBusinessHours(9, 17));
    const auto meeting = [this](const char* title, int from, int to,
                                std::function<void(MeetingsCompanion&)> change) {
        auto m = MeetingsCompanion::insert(QString::fromUtf8(title), local(2026, 9, 23, from),
                                           local(2026, 9, 23, to));
        change(m);
        addMeeting(m);
    };
    meeting("Standup", 11, 12, [](MeetingsCompanion&) {});
    meeting("Focus", 15, 16, [](MeetingsCompanion& m) { m.eventType = MeetingEventType::focusTime; });
    meeting("Declined", 13, 14,
            [](MeetingsCompanion& m) { m.responseStatus = CalendarResponseStatus::declined; });
    meeting("Away", 14, 15, [](MeetingsCompanion& m) { m.eventType = MeetingEventType::outOfOffice; });
    meeting("Holiday", 0, 0, [](MeetingsCompanion& m) {
        m.isAllDay = true;
        m.endTime = local(2026, 9, 24);
    });
    meeting("Early", 8, 9, [](MeetingsCompanion&) {});
    const auto scheduled = [this](TaskStatus status, std::optional<qint64> estimate) {
        auto t = TasksCompanion::insert(QStringLiteral("t"));
        t.status = status;
        t.estimatedDuration = estimate;
        t.scheduledDate = local(2026, 9, 23);
        addTask(t);
    };
    scheduled(TaskStatus::todo, 60);
    scheduled(TaskStatus::inProgress, std::nullopt);
    scheduled(TaskStatus::waiting, 120);
    scheduled(TaskStatus::done, 45);
    EXPECT_EQ(
        call("get_day_load").text,
        R"({"date":"2026-09-23","businessHours":{"start":9,"end":17},"meetingMinutes":180,"remainingMeetingMinutes":120,"scheduledTaskCount":2,"committedMinutes":90,"waitingTaskCount":1,"workingMinutesLeft":420,"remainingCapacityMinutes":210})");
    EXPECT_EQ(ok("get_day_load", R"({"date":"2026-09-24"})")["meetingMinutes"].toInt(), 0);
}

TEST_F(McpReadToolsTest, ProjectsSpacesAndArticles) {
    run([](SqlConnection& c) {
        c.execute(QStringLiteral(
            "INSERT INTO spaces (id, name, created_at, updated_at) VALUES ('s', 'Clients', 0, 0)"));
    });
    auto acme = ProjectsCompanion::insert(QStringLiteral("Acme"));
    acme.spaceId = QStringLiteral("s");
    insert(db_->projects(), acme);
    auto old = ProjectsCompanion::insert(QStringLiteral("Old"));
    old.spaceId = QStringLiteral("s");
    old.status = ProjectStatus::archived;
    insert(db_->projects(), old);
    addProject(QStringLiteral("Home"));

    EXPECT_EQ(titlesOf(ok("list_projects")["projects"].toArray(), "name"), (QStringList{"Acme", "Home"}));
    EXPECT_EQ(titlesOf(ok("list_projects", R"({"spaceId":"s","includeArchived":true})")["projects"].toArray(),
                       "name"),
              (QStringList{"Acme", "Old"}));
    EXPECT_EQ(ok("list_projects")["projects"][0]["spaceName"].toString(), "Clients");
    EXPECT_EQ(ok("list_spaces")["spaces"][0]["projectCount"].toInt(), 2);

    const ArticleService service(std::shared_ptr<ArticlesDao>(db_, &db_->articlesDao()));
    test::await(service.save(QStringLiteral("https://example.com/queue")));
    test::await(service.save(QStringLiteral("https://example.com/today"), std::nullopt, true));
    const ArticleSaveResult read = test::await(service.save(QStringLiteral("https://example.com/read")));
    test::await(service.markRead(read.article.id));
    EXPECT_EQ(titlesOf(ok("list_articles")["articles"].toArray(), "url"),
              (QStringList{"https://example.com/today", "https://example.com/queue"}));
    EXPECT_EQ(titlesOf(ok("list_articles", R"({"filter":"read"})")["articles"].toArray(), "url"),
              QStringList{"https://example.com/read"});
    // Tomorrow yesterday's "read today" choice has lapsed.
    clock_.set(local(2026, 9, 24, 9));
    EXPECT_TRUE(ok("list_articles", R"({"filter":"today"})")["articles"].toArray().isEmpty());
}

TEST_F(McpReadToolsTest, ToolListFollowsTheSwitchForChanges) {
    const QStringList reads{"list_tasks",        "get_task",         "list_projects", "list_spaces",
                            "list_notes",        "get_note",         "search",        "list_meetings",
                            "list_time_entries", "get_context_pack", "list_articles", "get_day_load"};
    const QStringList writes{"create_task",   "update_task",           "complete_task",   "schedule_task",
                             "create_note",   "append_to_note",        "save_article",    "log_time_entry",
                             "delegate_task", "report_agent_progress", "finish_agent_run"};
    const auto listed = [this](bool allowWrites) {
        const QJsonObject reply =
            QJsonDocument::fromJson(send(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})", allowWrites))
                .object();
        return titlesOf(reply["result"]["tools"].toArray(), "name");
    };
    EXPECT_EQ(listed(false), reads);
    EXPECT_EQ(listed(true), reads + writes);
    EXPECT_EQ(
        send(
            R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"create_task","arguments":{"title":"x"}}})",
            false),
        R"({"jsonrpc":"2.0","id":1,"error":{"code":-32602,"message":"Unknown tool: create_task"}})");
    EXPECT_TRUE(ok("list_tasks", R"({"view":"backlog"})")["tasks"].toArray().isEmpty());
}

TEST_F(McpReadToolsTest, DaysWhoseMidnightIsSkippedStillNameTheirDate) {
    // In Havana the clocks go from 00:00 to 01:00 on 8 March 2026: that day starts at 01:00.
    const test::ScopedTimeZone havana("America/Havana");
    const QDate skipped(2026, 3, 8);
    clock_.set(local(2026, 3, 8, 10));
    auto row = TasksCompanion::insert(QStringLiteral("On the short day"));
    row.scheduledDate = localMidnight(skipped);
    addTask(row);
    auto late = TasksCompanion::insert(QStringLiteral("The evening before"));
    late.scheduledDate = localMidnight(skipped.addDays(-1));
    addTask(late);
    addMeeting(MeetingsCompanion::insert(QStringLiteral("First thing"), localMidnight(skipped),
                                         localMidnight(skipped).addSecs(3600)));
    addEntry(std::nullopt, local(2026, 3, 7, 23), local(2026, 3, 7, 23, 30));

    const QJsonArray tasks = ok("list_tasks", R"({"view":"scheduled"})")["tasks"].toArray();
    EXPECT_EQ(titlesOf(tasks), QStringList{"On the short day"});
    EXPECT_EQ(tasks[0]["scheduledDate"].toString(), "2026-03-08");
    EXPECT_EQ(titlesOf(ok("list_tasks", R"({"view":"scheduled","date":"2026-03-08"})")["tasks"].toArray()),
              QStringList{"On the short day"});
    const QJsonArray meetings = ok("list_meetings")["meetings"].toArray();
    ASSERT_EQ(meetings.size(), 1);
    EXPECT_EQ(meetings[0]["start"].toString(), "2026-03-08T01:00:00-04:00");
    EXPECT_TRUE(ok("list_time_entries")["entries"].toArray().isEmpty());
    EXPECT_EQ(ok("list_time_entries", R"({"from":"2026-03-07"})")["entries"].toArray().size(), 1);
}
