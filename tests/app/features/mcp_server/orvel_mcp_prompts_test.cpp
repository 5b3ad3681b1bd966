#include "app/core/database/daos/tasks_dao.h"
#include "tests/app/features/mcp_server/mcp_tools_fixture.h"

using namespace orvel;
using test::local;

namespace {

class McpPromptsTest : public test::McpToolsTest {
protected:
    QJsonObject reply(const QByteArray& message, bool allowWrites = true) const {
        return QJsonDocument::fromJson(send(message, allowWrites)).object();
    }
    QString prompt(const char* name, const QByteArray& arguments, bool allowWrites) const {
        const QJsonObject answer =
            reply(R"({"jsonrpc":"2.0","id":1,"method":"prompts/get","params":{"name":")" + QByteArray(name) +
                      R"(","arguments":)" + arguments + "}}",
                  allowWrites);
        if (answer.contains("error")) return QStringLiteral("error ") + answer["error"]["message"].toString();
        return answer["result"]["messages"][0]["content"]["text"].toString();
    }
};

const QString planLines = QStringLiteral(
    "Help me plan 2026-09-23 in Orvel.\n"
    "\n"
    "1. Read how full the day already is with `get_day_load` (date: 2026-09-23), and its meetings with "
    "`list_meetings`.\n"
    "2. Read what is already planned with `list_tasks` (view: \"scheduled\", date: 2026-09-23), and what "
    "is pressing with `list_tasks` views \"overdue\" and \"waiting\" — a waiting task whose follow-up "
    "date has come is a nudge to send, not work to plan.\n"
    "3. Look through the backlog (`list_tasks`, view: \"backlog\") for what fits the capacity left. "
    "Never plan more than the remaining capacity; say what you left out and why.\n");
const QString triageLines = QStringLiteral(
    "Triage my Orvel inbox — the tasks with no project.\n"
    "\n"
    "1. Read them with `list_tasks` (view: \"inbox\"), and the projects they could belong to with "
    "`list_projects`. Use `get_task` when a title alone is not enough.\n"
    "2. For each task decide: which project it belongs to; whether it should be planned for a day; whether "
    "it "
    "is waiting on someone else; or whether it is not worth keeping.\n");
const QString standup = QStringLiteral(
    "Draft my standup for 2026-09-30 from what Orvel recorded.\n"
    "\n"
    "- Done: tasks completed — `list_tasks` (view: \"scheduled\", date: the previous working day, "
    "includeCompleted: true) — and time by project from `list_time_entries`.\n"
    "- Today: what is planned — `list_tasks` (view: \"scheduled\", date: 2026-09-30) — and the meetings that "
    "matter from `list_meetings`.\n"
    "- Blockers: everything I am waiting on — `list_tasks` (view: \"waiting\") — naming who or what. Work "
    "delegated to an AI agent goes under \"Agent work\" rather than as a blocker.\n"
    "\n"
    "Keep it short: a few bullets per heading, in my voice, with no times to the minute. It is a draft for "
    "me to "
    "edit and send — do not send it anywhere.");

} // namespace

TEST_F(McpPromptsTest, PromptTextsForBothPositionsOfTheSwitch) {
    const struct {
        const char* name;
        const char* arguments;
        bool allowWrites;
        QString text;
    } cases[] = {
        {"plan_my_day", "{}", true,
         planLines +
             "4. Propose the plan to me first. Once I agree, put each task on the day with `schedule_task`, "
             "and hand anything an agent can do on its own to that agent — it claims the task with "
             "`delegate_task`."},
        {"plan_my_day", R"({"date":5})", false,
         planLines +
             "4. Propose the plan as a list I can act on — which tasks go on the day, in what order, and "
             "roughly when around the meetings. You cannot change anything in Orvel yourself."},
        {"triage_my_inbox", "{}", true,
         triageLines +
             "3. Show me the decisions as a table, then apply the ones I approve: file a task with "
             "`update_task` (projectId), plan it with `schedule_task`, and mark one waiting with "
             "`update_task` (waitingOn, followUpDate). Never delete anything — tell me which tasks look "
             "disposable instead."},
        {"triage_my_inbox", "{}", false,
         triageLines + "3. You cannot change anything in Orvel, so propose the decisions as a table — task, "
                       "project, day, and a one-line reason — for me to apply."},
        {"draft_my_standup", R"({"date":"2026-09-30"})", true, standup},
        {"draft_my_standup", R"({"date":"2026-09-30"})", false, standup},
        {"plan_my_day", R"({"date":"2026-02-30"})", true,
         QStringLiteral("Help me plan 2026-02-30 in Orvel.")},
        {"plan_my_day", R"({"date":"tomorrow"})", true,
         QStringLiteral("error \"date\" must be a date like 2026-09-23.")},
    };
    for (const auto& c : cases) {
        const QString text = prompt(c.name, c.arguments, c.allowWrites);
        // A one-line expectation is the first line of the text.
        const bool whole = c.text.contains(u'\n') || c.text.startsWith(QStringLiteral("error "));
        EXPECT_EQ(whole ? text : text.section(u'\n', 0, 0), c.text) << c.name << ' ' << c.arguments;
    }
    const QJsonObject list = reply(R"({"jsonrpc":"2.0","id":2,"method":"prompts/list"})");
    EXPECT_EQ(test::titlesOf(list["result"]["prompts"].toArray(), "name"),
              (QStringList{"plan_my_day", "triage_my_inbox", "draft_my_standup"}));
    EXPECT_EQ(list["result"]["prompts"][1]["arguments"].toArray().size(), 0);
}

TEST_F(McpPromptsTest, ContextPackResourceEqualsTheTool) {
    const QString project = addProject(QStringLiteral("Work"));
    auto row = TasksCompanion::insert(QStringLiteral("Ship"));
    row.id = QStringLiteral("abc");
    row.projectId = project;
    addTask(row);
    const QString working = addNote(QStringLiteral("Working"), QStringLiteral("Steps"), project);
    test::await(db_->tasksDao().setTaskNote(QStringLiteral("abc"), working));
    auto link =
        TaskLinksCompanion::insert(QStringLiteral("abc"), ExternalLinkType::github, QStringLiteral("PR 7"),
                                   QStringLiteral("https://github.com/o/r/pull/7"));
    link.metadata = QStringLiteral(R"({"state":"open"})");
    insert(db_->taskLinks(), link);
    addEntry(QStringLiteral("abc"), local(2026, 9, 22, 9), local(2026, 9, 22, 10));
    auto standup =
        MeetingsCompanion::insert(QStringLiteral("Sync"), local(2026, 9, 22, 15), local(2026, 9, 22, 16));
    standup.projectId = project;
    const QString meetingId = addMeeting(standup);
    auto recording = MeetingRecordingsCompanion::insert(meetingId);
    recording.status = RecordingStatus::completed;
    recording.summary = QStringLiteral("Agreed the scope.");
    recording.startedAt = local(2026, 9, 22, 15);
    insert(db_->meetingRecordings(), recording);

    const test::ToolReply tool = call("get_context_pack", R"({"taskId":"abc"})");
    ASSERT_FALSE(tool.isError) << tool.text.toStdString();
    EXPECT_EQ(tool.value["notes"][0]["kind"].toString(), "working");
    EXPECT_EQ(tool.value["links"][0]["status"].toString(), "Open");
    EXPECT_EQ(tool.value["lastMeeting"]["summary"].toString(), "Agreed the scope.");
    EXPECT_EQ(tool.value["loggedMinutes"].toInt(), 60);
    EXPECT_EQ(tool.value["recentEntries"][0]["sameTask"].toBool(), true);

    const QJsonObject read = reply(
        R"({"jsonrpc":"2.0","id":3,"method":"resources/read","params":{"uri":"orvel://tasks/abc/context-pack"}})");
    EXPECT_EQ(read["result"]["contents"][0]["text"].toString(), tool.text);
    EXPECT_EQ(read["result"]["contents"][0]["mimeType"].toString(), "application/json");
    EXPECT_EQ(
        send(
            R"({"jsonrpc":"2.0","id":4,"method":"resources/read","params":{"uri":"orvel://tasks/zzz/context-pack"}})"),
        R"({"jsonrpc":"2.0","id":4,"error":{"code":-32002,"message":"Resource not found: orvel://tasks/zzz/context-pack"}})");
    EXPECT_EQ(
        send(
            R"({"jsonrpc":"2.0","id":5,"method":"resources/read","params":{"uri":"orvel://tasks/a/b/context-pack"}})"),
        R"({"jsonrpc":"2.0","id":5,"error":{"code":-32002,"message":"Resource not found: orvel://tasks/a/b/context-pack"}})");
    const QJsonObject templates = reply(R"({"jsonrpc":"2.0","id":6,"method":"resources/templates/list"})");
    EXPECT_EQ(templates["result"]["resourceTemplates"][0]["uriTemplate"].toString(),
              "orvel://tasks/{taskId}/context-pack");
}
