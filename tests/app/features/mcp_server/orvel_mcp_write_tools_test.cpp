#include "app/core/database/daos/agent_runs_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "tests/app/features/mcp_server/mcp_tools_fixture.h"

using namespace orvel;
using test::local;

namespace {

class McpWriteToolsTest : public test::McpToolsTest {
protected:
    QByteArray withTask(const QString& id, const char* rest = "") const {
        return QByteArray(R"({"taskId":")") + id.toUtf8() + '"' + rest + '}';
    }
    qint64 count(const char* table) const {
        return run([table](SqlConnection& c) {
            return c.querySingle(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(QLatin1String(table)))
                .integer(u"n");
        });
    }
    std::vector<AgentRun> runsOf(const QString& id) const {
        return test::await(db_->agentRunsDao().watchRunsForTask(id).first());
    }
};

} // namespace

TEST_F(McpWriteToolsTest, CreateTaskChecksItsArgumentsBeforeWriting) {
    addProject(QStringLiteral("Work"), QStringLiteral("p1"));
    const struct {
        const char* arguments;
        const char* refusal;
    } refused[] = {
        {R"({"title":"x","dueDate":"2026-09-22"})",
         R"("dueDate" is in the past; a new task would start out overdue.)"},
        {R"({"title":"x","priority":null})", R"("priority" must be low, medium, high, or urgent.)"},
        {R"({"title":"x","priority":"High"})", R"("priority" must be low, medium, high, or urgent.)"},
        {R"({"title":"x","projectId":"missing"})",
         R"(No project with id "missing". Use list_projects to find one.)"},
        {R"({"title":"x","projectId":""})", R"(No project with id "". Use list_projects to find one.)"},
        {R"({"title":"  "})", R"("title" is required.)"},
        {R"({"title":"x","description":7})", R"("description" must be text.)"},
    };
    for (const auto& c : refused)
        EXPECT_EQ(refusal("create_task", c.arguments), QString::fromUtf8(c.refusal));
    EXPECT_EQ(count("tasks"), 0);

    const QJsonObject created =
        ok("create_task", R"({"title":" Ship it ","dueDate":"2026-09-23","projectId":"p1"})");
    EXPECT_EQ(created["title"].toString(), "Ship it");
    EXPECT_EQ(created["priority"].toString(), "medium");
    EXPECT_EQ(created["dueDate"].toString(), "2026-09-23");
    EXPECT_EQ(created["scheduledDate"], QJsonValue::Null);
    EXPECT_EQ(created["projectName"].toString(), "Work");
    const std::optional<Task> stored = task(created["id"].toString());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, TaskStatus::todo);
    EXPECT_EQ(ok("create_task", R"({"title":"Urgent","priority":"urgent"})")["priority"].toString(),
              "urgent");
}

TEST_F(McpWriteToolsTest, UpdateTaskChangesOnlyWhatIsGivenAndAllOrNothing) {
    addProject(QStringLiteral("Work"), QStringLiteral("p1"));
    auto row = TasksCompanion::insert(QStringLiteral("Draft"));
    row.description = QStringLiteral("Notes");
    row.projectId = QStringLiteral("p1");
    const QString id = addTask(row);

    ok("update_task", withTask(id, R"(,"description":null,"dueDate":"2020-01-01")"));
    std::optional<Task> t = task(id);
    EXPECT_FALSE(t->description);
    EXPECT_EQ(t->dueDate, local(2020, 1, 1));
    EXPECT_EQ(t->title, "Draft");

    const struct {
        const char* rest;
        const char* refusal;
    } refused[] = {
        {R"(,"title":"New","projectId":"missing")",
         R"(No project with id "missing". Use list_projects to find one.)"},
        {R"(,"title":"New","waitingOn":{"kind":"agent","name":"Bot"})",
         "Use delegate_task to hand a task to an agent, so its runtime is logged against the task."},
        {R"(,"title":"New","waitingOn":{"kind":"team","name":"  "})", R"("name" is required.)"},
        {R"(,"title":"New","waitingOn":{"kind":"family","name":"Mum"})",
         R"("waitingOn.kind" must be person, team, or ticket.)"},
        {R"(,"title":"New","waitingOn":"Ilse")",
         R"("waitingOn" must be {"kind": ..., "name": ...} or null.)"},
        {R"(,"title":"New","followUpDate":"2026-09-30")",
         R"("followUpDate" is for a waiting task — give waitingOn too.)"},
        {R"(,"title":null)", R"("title" is required.)"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(refusal("update_task", withTask(id, c.rest)), QString::fromUtf8(c.refusal)) << c.rest;
        EXPECT_EQ(task(id)->title, "Draft") << c.rest;
        EXPECT_EQ(task(id)->projectId, "p1") << c.rest;
    }

    ok("update_task",
       withTask(id, R"(,"waitingOn":{"kind":"ticket","name":"OPS-12"},"followUpDate":"2026-09-30")"));
    ok("update_task", withTask(id, R"(,"followUpDate":"2026-10-02")"));
    t = task(id);
    EXPECT_EQ(t->status, TaskStatus::waiting);
    EXPECT_EQ(t->waitingOnKind, WaitingOnKind::ticket);
    EXPECT_EQ(t->waitingOn, "OPS-12");
    EXPECT_EQ(t->followUpDate, local(2026, 10, 2));

    const QJsonObject inbox = ok("update_task", withTask(id, R"(,"projectId":null,"waitingOn":null)"));
    EXPECT_EQ(inbox["projectId"], QJsonValue::Null);
    EXPECT_EQ(inbox["status"].toString(), "todo");
    EXPECT_EQ(inbox["waitingOn"], QJsonValue::Null);

    test::await(db_->tasksDao().completeTask(id));
    EXPECT_EQ(refusal("update_task", withTask(id, R"(,"waitingOn":{"kind":"person","name":"Ilse"})")),
              "That task is already closed; a closed task waits on no one.");
}

TEST_F(McpWriteToolsTest, ScheduleAndComplete) {
    auto dueToday = TasksCompanion::insert(QStringLiteral("Due today"));
    dueToday.dueDate = local(2026, 9, 23);
    dueToday.scheduledDate = local(2026, 9, 23);
    const QString today = addTask(dueToday);
    auto dueLater = TasksCompanion::insert(QStringLiteral("Due later"));
    dueLater.dueDate = local(2026, 9, 30);
    dueLater.scheduledDate = local(2026, 9, 23);
    const QString later = addTask(dueLater);

    EXPECT_EQ(refusal("schedule_task", withTask(today)),
              R"("date" is required — a day, or null to unschedule.)");
    EXPECT_EQ(ok("schedule_task", withTask(today, R"(,"date":"2026-09-25")"))["scheduledDate"].toString(),
              "2026-09-25");
    ok("schedule_task", withTask(today, R"(,"date":null)"));
    ok("schedule_task", withTask(later, R"(,"date":null)"));
    EXPECT_FALSE(task(today)->scheduledDate);
    EXPECT_FALSE(task(today)->dueDate);
    EXPECT_FALSE(task(later)->scheduledDate);
    EXPECT_EQ(task(later)->dueDate, local(2026, 9, 30));

    test::await(db_->timeEntriesDao().startTimer(later, std::nullopt, local(2026, 9, 23, 9)));
    EXPECT_EQ(
        refusal("complete_task", withTask(later)),
        "A timer is running on this task — the user is working on it. Ask them to stop it in Orvel first.");
    EXPECT_EQ(task(later)->status, TaskStatus::todo);
    EXPECT_EQ(ok("complete_task", withTask(today))["status"].toString(), "done");
    EXPECT_EQ(ok("complete_task", withTask(today))["status"].toString(), "done");
}

TEST_F(McpWriteToolsTest, LogTimeEntryTakesOnlyFinishedSpansClearOfTheTimer) {
    clock_.set(local(2026, 9, 23, 22));
    const QString id = addTask(QStringLiteral("Report"));
    const struct {
        const char* arguments;
        const char* refusal; // nullptr: accepted
    } cases[] = {
        {R"({"startedAt":"2026-09-23T09:00:00","endedAt":"2026-09-23T21:00:00"})", nullptr},
        {R"({"startedAt":"2026-09-23T09:00:00","endedAt":"2026-09-23T21:01:00"})",
         "Log at most 12 hours at a time."},
        {R"({"startedAt":"2026-09-23","endedAt":"2026-09-23T21:00:00"})",
         R"("startedAt" must be a date-time like 2026-09-23T14:30:00.)"},
        {R"({"startedAt":"2026-09-23T10:00:00","endedAt":"2026-09-23T10:00:00"})",
         R"("endedAt" must be after "startedAt".)"},
        {R"({"startedAt":"2026-09-23T21:00:00","endedAt":"2026-09-23T22:30:00"})",
         R"("endedAt" is in the future; log only work that is over.)"},
        {R"({"startedAt":"2026-09-23T18:00:00Z","endedAt":"2026-09-23T19:00:00Z","projectId":"nope"})",
         R"(No project with id "nope". Use list_projects to find one.)"},
    };
    for (const auto& c : cases) {
        const test::ToolReply reply = call("log_time_entry", c.arguments);
        EXPECT_EQ(reply.isError, c.refusal != nullptr) << c.arguments;
        if (c.refusal) {
            EXPECT_EQ(reply.text, QString::fromUtf8(c.refusal)) << c.arguments;
        }
    }
    EXPECT_EQ(count("time_entries"), 1);

    test::await(db_->timeEntriesDao().startTimer(std::nullopt, std::nullopt, local(2026, 9, 23, 21, 30)));
    EXPECT_EQ(refusal("log_time_entry",
                      withTask(id, R"(,"startedAt":"2026-09-23T21:00:00","endedAt":"2026-09-23T21:31:00")")),
              "That span overlaps the running timer. Log time before it started, or ask the user to stop it "
              "first.");
    const QJsonObject logged = ok(
        "log_time_entry",
        withTask(
            id, R"(,"startedAt":"2026-09-23T19:00:00Z","endedAt":"2026-09-23T21:30:00","notes":" Review ")"));
    EXPECT_EQ(logged["startedAt"].toString(), "2026-09-23T21:00:00+02:00"); // converted to local time
    EXPECT_EQ(logged["minutes"].toInt(), 30);
    EXPECT_EQ(logged["taskId"].toString(), id);
    const auto entries = test::await(db_->timeEntriesDao().watchEntriesForTask(id).first());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].durationSeconds, 1800);
    EXPECT_EQ(entries[0].notes, "Review");
}

TEST_F(McpWriteToolsTest, AgentRunsOpenReportAndFinish) {
    const QString id = addTask(QStringLiteral("Refactor"));
    EXPECT_EQ(refusal("report_agent_progress", withTask(id, R"(,"message":"Half way")")),
              "No agent holds this task. Call delegate_task first.");
    ok("delegate_task", withTask(id, R"(,"agent":"Claude Code")"));
    clock_.set(local(2026, 9, 23, 10, 30));
    const QJsonObject second = ok("delegate_task", withTask(id, R"(,"agent":"Codex")"));
    EXPECT_EQ(second["waitingOn"].toObject()["kind"].toString(), "agent");
    EXPECT_EQ(second["waitingOn"].toObject()["name"].toString(), "Codex");
    std::vector<AgentRun> runs = runsOf(id);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].agent, "Codex");
    EXPECT_FALSE(runs[0].endedAt);
    EXPECT_TRUE(runs[1].endedAt); // the first agent's run was closed

    EXPECT_EQ(refusal("report_agent_progress", withTask(id, R"(,"message":"x","runtimeMinutes":-1)")),
              "\"runtimeMinutes\" must be a whole number ≥ 0.");
    EXPECT_EQ(refusal("report_agent_progress", withTask(id, R"(,"message":"x","runtimeMinutes":1.5)")),
              "\"runtimeMinutes\" must be a whole number ≥ 0.");
    ok("report_agent_progress", withTask(id, R"(,"message":"Tests pass","runtimeMinutes":12)"));
    EXPECT_EQ(runsOf(id)[0].progress, "Tests pass");

    test::await(db_->timeEntriesDao().startTimer(id, std::nullopt, local(2026, 9, 23, 10, 30)));
    EXPECT_EQ(refusal("finish_agent_run", withTask(id, R"(,"outcome":"finished")")),
              R"(Unknown outcome "finished".)");
    EXPECT_EQ(
        refusal("finish_agent_run", withTask(id, R"(,"outcome":"done")")),
        "A timer is running on this task — the user is working on it. Ask them to stop it in Orvel first.");
    EXPECT_FALSE(runsOf(id)[0].endedAt);
    const QJsonObject handedBack =
        ok("finish_agent_run", withTask(id, R"(,"outcome":"handed_back","summary":"Needs you")"));
    EXPECT_EQ(handedBack["status"].toString(), "todo");
    runs = runsOf(id);
    EXPECT_TRUE(runs[0].endedAt);
    EXPECT_EQ(runs[0].progress, "Needs you");
    EXPECT_EQ(
        refusal("finish_agent_run", withTask(id, R"(,"outcome":"done")")),
        "A timer is running on this task — the user is working on it. Ask them to stop it in Orvel first.");

    auto person = TasksCompanion::insert(QStringLiteral("Blocked"));
    person.status = TaskStatus::waiting;
    person.waitingOnKind = WaitingOnKind::person;
    person.waitingOn = QStringLiteral("Ilse");
    const QString blocked = addTask(person);
    EXPECT_EQ(refusal("delegate_task", withTask(blocked, R"(,"agent":"Codex")")),
              "This task is waiting on Ilse. Ask the user to take it out of waiting before you take it on.");
    auto closed = TasksCompanion::insert(QStringLiteral("Closed"));
    closed.status = TaskStatus::cancelled;
    EXPECT_EQ(refusal("delegate_task", withTask(addTask(closed), R"(,"agent":"Codex")")),
              "That task is already closed.");
}

TEST_F(McpWriteToolsTest, NotesAndArticles) {
    EXPECT_EQ(refusal("create_note", R"({"title":"Plan","text":5})"), R"("text" must be text.)");
    EXPECT_EQ(count("notes"), 0); // nothing half-made
    const QJsonObject note = ok("create_note", R"({"title":"Plan","text":"First line\nSecond"})");
    EXPECT_EQ(note["preview"].toString(), "First line Second");
    EXPECT_EQ(note["projectId"], QJsonValue::Null);
    const QString noteId = note["id"].toString();
    EXPECT_EQ(refusal("append_to_note", QByteArray(R"({"noteId":"nope","text":"x"})")),
              R"(No note with id "nope".)");
    const QJsonObject appended =
        ok("append_to_note", QByteArray(R"({"noteId":")") + noteId.toUtf8() + R"(","text":"  Third  "})");
    EXPECT_EQ(appended["preview"].toString(), "First line Second Third");
    EXPECT_EQ(ok("get_note", QByteArray(R"({"noteId":")") + noteId.toUtf8() + R"("})")["text"].toString(),
              "First line\nSecond\nThird");

    EXPECT_EQ(refusal("save_article", R"({"url":"ftp://example.com/a"})"),
              R"("url" must be an http(s) URL.)");
    const QJsonObject saved =
        ok("save_article", R"({"url":"https://example.com/a","note":"Worth it","today":true})");
    EXPECT_FALSE(saved["alreadyExisted"].toBool());
    EXPECT_EQ(saved["article"].toObject()["scheduledDate"].toString(), "2026-09-23");
    const QString articleId = saved["article"].toObject()["id"].toString();
    test::await(db_->articlesDao().markRead(articleId, local(2026, 9, 23, 9)));
    const Article before = *test::await(db_->articlesDao().getById(articleId));
    const QJsonObject again = ok("save_article", R"({"url":"https://example.com/a","note":"Changed"})");
    EXPECT_TRUE(again["alreadyExisted"].toBool());
    EXPECT_EQ(*test::await(db_->articlesDao().getById(articleId)), before);
}
