#include "app/core/database/database_provider.h"
#include "tests/support/tasks_fixture.h"

using namespace orvel;
using namespace std::chrono_literals;
using test::local;

namespace {
class AgentRunsTest : public test::TasksFixture {
protected:
    bool finish(const QString& id, bool done, std::optional<int> minutes = std::nullopt,
                std::optional<QString> summary = std::nullopt) {
        const QDateTime now = clock_.now();
        return f_.transaction(
            [&](SqlConnection& c) { return runs().finish(c, id, done, minutes, summary, now); });
    }
};
} // namespace

TEST_F(AgentRunsTest, Delegate_PutsTheTaskWaitingOnTheAgentWithExactlyOneOpenRun) {
    auto t = TasksCompanion::insert(QStringLiteral("Refactor the parser"));
    t.followUpDate = local(2024, 3, 14);
    const QString id = addTask(t);

    test::await(runs().delegate(id, QStringLiteral("claude")));
    clock_.advance(10min);
    test::await(runs().delegate(id, QStringLiteral("codex")));

    const Task waiting = task(id);
    EXPECT_EQ(waiting.status, TaskStatus::waiting);
    EXPECT_EQ(waiting.waitingOnKind, WaitingOnKind::agent);
    EXPECT_EQ(waiting.waitingOn, QStringLiteral("codex"));
    EXPECT_FALSE(waiting.followUpDate.has_value());

    const auto all = runsOf(id);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].agent, QStringLiteral("claude"));
    EXPECT_EQ(all[0].endedAt, clock_.now());
    EXPECT_EQ(all[0].runtimeSeconds, 600);
    EXPECT_EQ(all[1].agent, QStringLiteral("codex"));
    EXPECT_FALSE(all[1].endedAt.has_value());
    EXPECT_EQ(all[1].startedAt, clock_.now());

    const auto open = test::await(runs().openRunFor(id));
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->id, all[1].id);
    const auto map = test::await(runs().watchOpenRuns().first());
    ASSERT_EQ(map.size(), 1);
    EXPECT_EQ(map.value(id).agent, QStringLiteral("codex"));
}

TEST_F(AgentRunsTest, Finish_RuntimeIsTheFinalFigureElseTheLastReportedElseTheWallTime) {
    struct Case {
        const char* name;
        std::vector<int> reported; // minutes, one progress report each
        std::optional<int> finalMinutes;
        qint64 expectedSeconds;
    };
    const Case cases[] = {
        {"two reports, no final figure", {30, 45}, std::nullopt, 2700},
        {"a final figure", {30, 45}, 50, 3000},
        {"never reported: wall time", {}, std::nullopt, 20 * 60},
    };
    for (const auto& c : cases) {
        const QString id = addTask(QString::fromLatin1(c.name));
        test::await(runs().delegate(id, QStringLiteral("claude")));
        for (int minutes : c.reported)
            EXPECT_TRUE(test::await(runs().reportProgress(id, QStringLiteral("working"), minutes))) << c.name;
        clock_.advance(20min);
        EXPECT_TRUE(finish(id, true, c.finalMinutes, QStringLiteral("All done"))) << c.name;
        const AgentRun run = runsOf(id).front();
        EXPECT_EQ(run.runtimeSeconds, c.expectedSeconds) << c.name;
        EXPECT_EQ(run.progress, QStringLiteral("All done")) << c.name;
        EXPECT_EQ(task(id).status, TaskStatus::done) << c.name;
    }
}

TEST_F(AgentRunsTest, FinishAndReportWithoutAnOpenRunAnswerFalseAndChangeNothing) {
    const QString id = addTask(QStringLiteral("handed back"));
    EXPECT_FALSE(test::await(runs().reportProgress(id, QStringLiteral("hello"))));

    test::await(runs().delegate(id, QStringLiteral("claude")));
    test::await(runs().reportProgress(id, QStringLiteral("half way")));
    EXPECT_TRUE(finish(id, false));
    const Task back = task(id);
    EXPECT_EQ(back.status, TaskStatus::todo);
    EXPECT_EQ(runsOf(id).front().progress, QStringLiteral("half way"))
        << "no summary keeps the last progress";

    EXPECT_FALSE(finish(id, true));
    EXPECT_EQ(task(id), back);
}

TEST_F(AgentRunsTest, WatchOnDay_SpansMidnightToMidnight) {
    const QString id = addTask(QStringLiteral("task"));
    const QDateTime day = local(2024, 3, 10);                 // 23 hours long in New York
    addRun(id, local(2024, 3, 9, 20), day);                   // ended exactly at the day's midnight
    addRun(id, local(2024, 3, 9, 21), local(2024, 3, 9, 23)); // over before the day
    addRun(id, local(2024, 3, 10, 23, 30), std::nullopt);     // late that evening, still open
    addRun(id, local(2024, 3, 11), local(2024, 3, 11, 1));    // starts exactly at the next midnight
    addRun(id, local(2024, 3, 8), std::nullopt);              // open since two days before

    const auto onDay = test::await(runs().watchOnDay(local(2024, 3, 10, 12)).first());
    std::vector<QDateTime> starts;
    for (const auto& r : onDay) {
        starts.push_back(r.run.startedAt);
        EXPECT_EQ(r.task.id, id);
    }
    EXPECT_EQ(starts,
              (std::vector<QDateTime>{local(2024, 3, 8), local(2024, 3, 9, 20), local(2024, 3, 10, 23, 30)}));

    const auto forTask = test::await(runs().watchRunsForTask(id).first());
    ASSERT_EQ(forTask.size(), 5u);
    EXPECT_EQ(forTask.front().startedAt, local(2024, 3, 11));
}

TEST_F(AgentRunsTest, DataAccessProvidersHandOutTheCurrentDatabasesObjects) {
    QTemporaryDir dir;
    ProviderContainer container({appDataDirectoryProvider.overrideWithValue(dir.path())});
    const auto tasks = container.read(tasksDaoProvider);
    EXPECT_EQ(container.read(tasksDaoProvider), tasks);
    EXPECT_EQ(tasks.get(), &container.read(appDatabaseProvider)->tasksDao());
    EXPECT_EQ(container.read(agentRunsDaoProvider).get(),
              &container.read(appDatabaseProvider)->agentRunsDao());

    container.invalidate(appDatabaseProvider);
    EXPECT_EQ(container.read(tasksDaoProvider).get(), &container.read(appDatabaseProvider)->tasksDao());
}
