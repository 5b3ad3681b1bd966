#include "app/core/database/tables/tags.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/tasks/task_commands.h"
#include "app/core/time/local_day.h"
#include "app/features/mcp_server/mcp_answer_cache.h"
#include "app/features/mcp_server/mcp_server_thread.h"
#include "app/features/mcp_server/mcp_tool_context.h"
#include "engine/completion.h"
#include "tests/app/features/mcp_server/mcp_tools_fixture.h"
#include "tests/app/features/mcp_server/raw_http_client.h"
#include "tests/support/database_fixture.h"

#include <QSemaphore>
#include <QTcpSocket>
#include <atomic>
#include <sqlite3.h>
#include <thread>

using namespace orvel;
using test::local;
using test::titlesOf;

namespace {

// ---- The cache on its own ------------------------------------------------------------------------------

// Reads the test finishes by hand, counted.
struct Reads {
    int started = 0;
    std::vector<engine::Completion<OrderedJson>> pending;

    std::function<QCoro::Task<OrderedJson>()> next() {
        return [this]() -> QCoro::Task<OrderedJson> {
            ++started;
            engine::Completion<OrderedJson> done;
            pending.push_back(done);
            co_return co_await done;
        };
    }
};

// Starts a call and keeps what it ends with.
struct Call {
    std::optional<OrderedJson> value;
    std::optional<QString> failure;
    QCoro::Task<void> running;

    Call(const McpAnswerCache& cache, const QString& key, const QSet<QString>& tables,
         std::function<QCoro::Task<OrderedJson>()> read)
        : running(run(this, cache.answer(key, tables, std::move(read)))) {}

    static QCoro::Task<void> run(Call* self, QCoro::Task<OrderedJson> answer) {
        try {
            self->value = co_await std::move(answer);
        } catch (const std::exception& e) {
            self->failure = QString::fromUtf8(e.what());
        }
    }
};

const QSet<QString> tagTables{QStringLiteral("tags")};

void addTag(test::DatabaseFixture& f, const QString& name) {
    f.run([&](SqlConnection& c) { c.insert(f.db->tags(), TagsCompanion::insert(name)); });
}

} // namespace

// Calls asked while a read is under way share it, unless its tables changed since it was asked for; the
// newer answer stays whatever order the reads end in, and stands until a commit changes its tables.
TEST(McpAnswerCache, CallsShareAReadUnderWayUntilItsTablesChangeAndTheNewestAnswerStays) {
    test::DatabaseFixture f;
    f.count(QStringLiteral("tags"));
    const McpAnswerCache cache(std::shared_ptr<const SqlDatabase>(f.db.get(), [](const SqlDatabase*) {}));
    Reads reads;
    const QString key = QStringLiteral("k");

    Call first(cache, key, tagTables, reads.next());
    Call joined(cache, key, tagTables, reads.next());
    EXPECT_EQ(reads.started, 1);

    addTag(f, QStringLiteral("written meanwhile"));
    Call afterWrite(cache, key, tagTables, reads.next());
    Call joinsTheNewer(cache, key, tagTables, reads.next());
    EXPECT_EQ(reads.started, 2) << "a call after the write does not take the read asked before it";

    reads.pending[1].resolve(OrderedJson::object({{"v", "new"}}));
    reads.pending[0].resolve(OrderedJson::object({{"v", "old"}}));
    EXPECT_EQ(first.value->toJson(), R"({"v":"old"})");
    EXPECT_EQ(joined.value->toJson(), R"({"v":"old"})");
    EXPECT_EQ(afterWrite.value->toJson(), R"({"v":"new"})");
    EXPECT_EQ(joinsTheNewer.value->toJson(), R"({"v":"new"})");

    Call kept(cache, key, tagTables, reads.next());
    EXPECT_EQ(reads.started, 2);
    EXPECT_EQ(kept.value->toJson(), R"({"v":"new"})");

    f.run([&](SqlConnection& c) { c.insert(f.db->tasks(), TasksCompanion::insert(QStringLiteral("T"))); });
    Call otherTableChanged(cache, key, tagTables, reads.next());
    EXPECT_EQ(reads.started, 2) << "a commit to a table it did not read leaves it standing";

    addTag(f, QStringLiteral("again"));
    Call readAgain(cache, key, tagTables, reads.next());
    EXPECT_EQ(reads.started, 3);
    reads.pending[2].resolve(OrderedJson::object({{"v", "newest"}}));
    EXPECT_EQ(readAgain.value->toJson(), R"({"v":"newest"})");
}

TEST(McpAnswerCache, AFailedReadFailsEveryCallWaitingOnItAndIsNotKept) {
    test::DatabaseFixture f;
    const McpAnswerCache cache(std::shared_ptr<const SqlDatabase>(f.db.get(), [](const SqlDatabase*) {}));
    Reads reads;
    const QString key = QStringLiteral("k");
    Call first(cache, key, tagTables, reads.next());
    Call joined(cache, key, tagTables, reads.next());
    reads.pending[0].reject(std::make_exception_ptr(std::runtime_error("disk gone")));
    EXPECT_EQ(first.failure, QStringLiteral("disk gone"));
    EXPECT_EQ(joined.failure, QStringLiteral("disk gone"));
    EXPECT_EQ(cache.size(), 0);

    Call retried(cache, key, tagTables, reads.next());
    EXPECT_EQ(reads.started, 2);
    reads.pending[1].resolve(OrderedJson::object({{"v", 1}}));
    EXPECT_EQ(retried.value->toJson(), R"({"v":1})");
}

TEST(McpAnswerCache, KeepsTheMostRecentlyServedWithinItsCountAndBytes) {
    test::DatabaseFixture f;
    const auto db = std::shared_ptr<const SqlDatabase>(f.db.get(), [](const SqlDatabase*) {});
    const auto answerOf = [](QString text) {
        return [text]() -> QCoro::Task<OrderedJson> { co_return OrderedJson::object({{"v", text}}); };
    };
    const McpAnswerCache cache(db, 2, 1000);
    const auto ask = [&](const char* key, QString text = QStringLiteral("x")) {
        return test::await(cache.answer(QString::fromUtf8(key), tagTables, answerOf(text))).toJson();
    };
    ask("a", QStringLiteral("first a"));
    ask("b");
    EXPECT_EQ(ask("a", QStringLiteral("second a")), R"({"v":"first a"})");
    ask("c"); // b was served longest ago
    EXPECT_EQ(cache.size(), 2);
    EXPECT_EQ(ask("a", QStringLiteral("third a")), R"({"v":"first a"})");
    EXPECT_EQ(ask("b", QStringLiteral("b again")), R"({"v":"b again"})");

    // An answer larger than the budget is served, not kept.
    const QString large(400, u'x');
    EXPECT_EQ(ask("d", large), OrderedJson::object({{"v", large}}).toJson());
    EXPECT_EQ(ask("d", QStringLiteral("small")), R"({"v":"small"})");
}

// ---- list_tasks through the dispatcher -------------------------------------------------------------------

namespace {

class TaskListAnswersTest : public test::McpToolsTest {
protected:
    // One dispatcher for the whole test, so its answers are kept between calls.
    std::shared_ptr<const McpServer> kept_ = server();
    TaskCommands commands_{db_, [] { return nullptr; }};

    static QByteArray callMessage(const QByteArray& arguments) {
        return R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_tasks","arguments":)" +
               arguments + "}}";
    }
    // The whole JSON-RPC response of the kept dispatcher.
    QByteArray list(const QByteArray& arguments) const {
        const QJsonDocument message = QJsonDocument::fromJson(callMessage(arguments));
        return test::await(kept_->handle(message.object()))->toJson();
    }
    // The tool's result text, as a dispatcher made afresh answers.
    QByteArray fresh(const QByteArray& arguments) const { return send(callMessage(arguments)); }
    QStringList titles(const QByteArray& arguments) const {
        const QJsonObject result = QJsonDocument::fromJson(list(arguments)).object()["result"].toObject();
        EXPECT_FALSE(result["isError"].toBool())
            << result["content"].toArray().first()["text"].toString().toStdString();
        return titlesOf(result["structuredContent"]["tasks"].toArray());
    }
    QString scheduledToday(const QString& title) {
        auto task = TasksCompanion::insert(title);
        task.scheduledDate = local(2026, 9, 23);
        return addTask(task);
    }
};

} // namespace

// Whatever writes the tasks or their projects (the task commands the app's screens and the agent's write
// tools use, a plain statement), the next list_tasks call answers with it; until then the kept answer is
// the very text a fresh read gives.
TEST_F(TaskListAnswersTest, AnyWriteToTasksOrProjectsIsSeenByTheNextCall) {
    const QString project = addProject(QStringLiteral("Work"), QStringLiteral("p1"));
    auto first = TasksCompanion::insert(QStringLiteral("Plan"));
    first.scheduledDate = local(2026, 9, 23);
    first.projectId = project;
    const QString planId = addTask(first);
    const QByteArray scheduled = R"({"view":"scheduled"})";

    const QByteArray answer = list(scheduled);
    EXPECT_EQ(list(scheduled), answer);
    EXPECT_EQ(answer, fresh(scheduled)) << "kept, byte for byte";

    struct Case {
        const char* name;
        std::function<void()> write;
        QStringList titles;
    };
    const Case cases[] = {
        {"created through the task commands",
         [&] {
             NewTask task{TasksCompanion::insert(QStringLiteral("Created")), {}, std::nullopt};
             task.task.scheduledDate = local(2026, 9, 23);
             test::await(commands_.create(task));
         },
         {"Plan", "Created"}},
        {"completed through the task commands",
         [&] { test::await(commands_.complete(planId)); },
         {"Plan", "Created"}},
        {"inserted by a plain statement",
         [&] { scheduledToday(QStringLiteral("Raw")); },
         {"Plan", "Created", "Raw"}},
        {"deleted through the task commands",
         [&] { test::await(commands_.deleteTask(planId)); },
         {"Created", "Raw"}},
    };
    for (const Case& c : cases) {
        list(scheduled);
        c.write();
        QStringList listed = titles(R"({"view":"scheduled","includeCompleted":true})");
        listed.sort();
        QStringList expected = c.titles;
        expected.sort();
        EXPECT_EQ(listed, expected) << c.name;
        EXPECT_EQ(list(scheduled), fresh(scheduled)) << c.name;
    }

    // A project renamed changes the name each of its tasks carries.
    auto other = TasksCompanion::insert(QStringLiteral("In project"));
    other.projectId = project;
    addTask(other);
    const QByteArray inProject = R"({"view":"project","projectId":"p1"})";
    EXPECT_TRUE(list(inProject).contains(R"(\"projectName\":\"Work\")"));
    run([](SqlConnection& c) {
        c.execute(QStringLiteral("UPDATE projects SET name = 'Home' WHERE id = 'p1'"));
    });
    EXPECT_TRUE(list(inProject).contains(R"(\"projectName\":\"Home\")"));
    EXPECT_EQ(list(inProject), fresh(inProject));
}

// Today's list follows the clock into the next day, also where the clocks jump over midnight.
TEST_F(TaskListAnswersTest, TodaysListMovesWithTheDay) {
    struct Case {
        const char* zone;
        QDate day;
    };
    for (const Case& c :
         {Case{"Europe/Berlin", QDate(2026, 3, 29)}, Case{"America/Havana", QDate(2026, 3, 8)}}) {
        SCOPED_TRACE(c.zone);
        test::ScopedTimeZone zone(c.zone);
        const QDateTime before = localMidnight(c.day.addDays(-1));
        const QDateTime on = localMidnight(c.day);
        auto first = TasksCompanion::insert(QStringLiteral("Before %1").arg(c.zone));
        first.scheduledDate = before;
        addTask(first);
        auto second = TasksCompanion::insert(QStringLiteral("On %1").arg(c.zone));
        second.scheduledDate = on;
        addTask(second);

        clock_.set(on.addSecs(-1));
        EXPECT_EQ(titles(R"({"view":"scheduled"})"), QStringList{QStringLiteral("Before %1").arg(c.zone)});
        clock_.set(on);
        EXPECT_EQ(titles(R"({"view":"scheduled"})"), QStringList{QStringLiteral("On %1").arg(c.zone)});
    }
}

// Calls made together share one read, and each gets the whole answer.
TEST_F(TaskListAnswersTest, CallsMadeTogetherShareOneRead) {
    for (int i = 0; i < 30; ++i)
        scheduledToday(QStringLiteral("Task %1").arg(i));
    auto selects = std::make_shared<std::atomic<int>>(0);
    run([selects](SqlConnection& c) {
        return sqlite3_trace_v2(
            c.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* counter, void* statement, void*) {
                if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).startsWith("SELECT"))
                    ++*static_cast<std::atomic<int>*>(counter);
                return 0;
            },
            selects.get());
    });
    const QJsonDocument message = QJsonDocument::fromJson(callMessage(R"({"view":"scheduled"})"));
    std::vector<QCoro::Task<std::optional<OrderedJson>>> calls;
    for (int i = 0; i < 20; ++i)
        calls.push_back(kept_->handle(message.object()));
    const QByteArray expected = fresh(R"({"view":"scheduled"})");
    const int sharedSelects = selects->load();
    for (auto& call : calls)
        EXPECT_EQ(test::await(std::move(call))->toJson(), expected);
    EXPECT_EQ(sharedSelects, 2) << "one read for the twenty calls, one for the fresh dispatcher";
    run([](SqlConnection& c) { return sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr); });
}

// Refusals reach the agent as before, and nothing is kept for them; a read that fails is a tool error.
TEST_F(TaskListAnswersTest, RefusalsAndFailuresStillReachTheAgent) {
    EXPECT_EQ(refusal("list_tasks", R"({"view":"Inbox"})"), QStringLiteral(R"(Unknown view "Inbox".)"));
    EXPECT_TRUE(
        list(R"({"view":"scheduled","date":"2026-02-30"})").contains(R"(is not a real date: 2026-02-30.)"));
    list(R"({"view":"inbox"})");
    test::await(db_->close());
    const QJsonObject result = QJsonDocument::fromJson(list(R"({"view":"inbox","includeCompleted":true})"))
                                   .object()["result"]
                                   .toObject();
    EXPECT_TRUE(result["isError"].toBool());
    EXPECT_TRUE(result["content"].toArray().first()["text"].toString().startsWith(u"list_tasks failed"));
}

// Every table a view of list_tasks reads is one its kept answers watch.
TEST_F(TaskListAnswersTest, EveryViewReadsOnlyTheTablesItsAnswersWatch) {
    const QString project = addProject(QStringLiteral("Work"), QStringLiteral("p1"));
    auto task = TasksCompanion::insert(QStringLiteral("T"));
    task.projectId = project;
    task.scheduledDate = local(2026, 9, 23);
    addTask(task);
    auto statements = std::make_shared<QStringList>();
    run([statements](SqlConnection& c) {
        return sqlite3_trace_v2(
            c.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* list, void* statement, void*) {
                char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
                if (sql) static_cast<QStringList*>(list)->append(QString::fromUtf8(sql));
                sqlite3_free(sql);
                return 0;
            },
            statements.get());
    });
    for (const char* arguments : {R"({"view":"scheduled"})", R"({"view":"backlog"})", R"({"view":"overdue"})",
                                  R"({"view":"project","projectId":"p1","includeCompleted":true})",
                                  R"({"view":"inbox"})", R"({"view":"waiting"})"})
        fresh(arguments);
    run([](SqlConnection& c) { return sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr); });
    ASSERT_GE(statements->size(), 6);
    const QSet<QString> read = run([statements](SqlConnection& c) {
        c.beginReadTracking();
        for (const QString& sql : *statements)
            c.query(sql);
        return c.endReadTracking();
    });
    EXPECT_TRUE(mcp::taskListTables.contains(read)) << QStringList(read.values()).join(u", ").toStdString();
}

// ---- Off the UI thread ------------------------------------------------------------------------------------

namespace {

const QByteArray token = "token-0123456789abcdefghijklmnopqrstuvwxyz";

} // namespace

// The read tools run on the endpoint's thread: list_tasks is answered while the UI thread is busy.
TEST_F(TaskListAnswersTest, ReadToolsAnswerWhileTheUiThreadIsBusy) {
    scheduledToday(QStringLiteral("Answered"));
    const auto dispatcher =
        std::make_shared<const McpServer>(withHandlersOnUiThread(OrvelMcpTools(db_, true).catalog()));
    const auto endpoint =
        McpServerThread::bind([dispatcher] { return dispatcher; }, QString::fromUtf8(token), 0);
    std::atomic<bool> busy{true};
    test::Exchange call;
    std::thread caller(test::exchangeFromOwnThread, endpoint->port(), token,
                       callMessage(R"({"view":"scheduled"})"), std::cref(busy), std::ref(call));
    caller.join(); // busy: no event of this thread runs meanwhile
    busy = false;
    EXPECT_TRUE(call.whileBusy);
    EXPECT_TRUE(call.body.contains(R"(\"title\":\"Answered\")")) << call.body.toStdString();
}

namespace {

QCoro::Task<OrderedJson> countTags(SqlDatabase* db, std::atomic<bool>* entered) {
    *entered = true;
    const qint64 count = co_await db->run([](SqlConnection& c) {
        return c.querySingle(QStringLiteral("SELECT COUNT(*) AS n FROM tags")).integer(u"n");
    });
    co_return OrderedJson::object({{"tags", count}});
}

} // namespace

// A request still waiting for the database when the server ends is let go once its read comes back,
// before the endpoint's thread ends: nothing of it is left behind.
TEST(McpServerThread, ARequestWaitingForTheDatabaseWhenTheServerEndsIsLetGo) {
    test::DatabaseFixture f;
    f.count(QStringLiteral("tags"));
    SqlDatabase* db = f.db.get();
    std::atomic<bool> entered{false};
    McpTool slow{QStringLiteral("slow"), QStringLiteral("Waits for the database."), OrderedJson::object({}),
                 [db, &entered](QJsonObject) { return countTags(db, &entered); }, true};
    const auto dispatcher = std::make_shared<const McpServer>(McpCatalog{{slow}, {}, {}});
    auto endpoint = McpServerThread::bind([dispatcher] { return dispatcher; }, QString::fromUtf8(token), 0);

    QSemaphore hold;
    auto blocked = db->run([&hold](SqlConnection&) { hold.acquire(); });
    const std::atomic<bool> busy{false};
    test::Exchange call;
    std::thread caller(test::exchangeFromOwnThread, endpoint->port(), token,
                       R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"slow"}})",
                       std::cref(busy), std::ref(call));
    ASSERT_TRUE(test::waitUntil([&] { return entered.load(); }));
    std::thread releaser([&hold] {
        QThread::msleep(200);
        hold.release();
    });
    endpoint.reset();
    releaser.join();
    caller.join();
    EXPECT_TRUE(call.body.isEmpty()) << "the connection closed without an answer";
    test::await(std::move(blocked));
}
