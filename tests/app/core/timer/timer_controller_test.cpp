#include "app/core/timer/timer_controller.h"
#include "tests/support/timer_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::await;
using test::local;

TEST(TimerSession, FormatsElapsedAsMinutesAndSecondsUnderAnHour) {
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {{0, "00:00"},      {59, "00:59"},     {3599, "59:59"},
                 {3600, "1:00:00"}, {3725, "1:02:05"}, {36000, "10:00:00"}};
    for (const auto& c : cases) {
        TimerSession session;
        session.elapsedSeconds = c.seconds;
        EXPECT_EQ(session.formatted(), QString::fromLatin1(c.text)) << c.seconds;
    }
}

class TimerControllerTest : public test::TimerFixture {};

TEST_F(TimerControllerTest, StartingTheRunningTaskStopsItWithoutANewEntry) {
    const QString task = addTask(QStringLiteral("Write report"));
    auto& t = restoredTimer();
    await(t.start(task));
    ASSERT_TRUE(t.current() && t.current()->entryId);

    clock_.advance(10min);
    await(t.start(task));

    EXPECT_FALSE(t.current());
    const auto rows = entries();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].endedAt, local(2026, 3, 9, 9, 10));
    EXPECT_EQ(rows[0].durationSeconds, 600);
}

TEST_F(TimerControllerTest, StartingAnotherTaskClosesThePreviousAtNowAndOpensTheNewAtItsStart) {
    const QString project = addProject(QStringLiteral("Orvel"));
    const QString a = addTask(QStringLiteral("A"));
    const QString b = addTask(QStringLiteral("B"), project);
    auto& t = restoredTimer();
    await(t.start(a));
    clock_.advance(30min);

    await(t.start(b, local(2026, 3, 9, 9, 20)));

    const auto rows = entries();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].taskId, a);
    EXPECT_EQ(rows[0].endedAt, local(2026, 3, 9, 9, 30));
    EXPECT_EQ(rows[1].taskId, b);
    EXPECT_EQ(rows[1].projectId, project);
    EXPECT_EQ(rows[1].startedAt, local(2026, 3, 9, 9, 20));
    EXPECT_FALSE(rows[1].endedAt);
    ASSERT_TRUE(t.current());
    EXPECT_EQ(t.current()->entryId, rows[1].id);

    // The elapsed time catches up with a start in the past at the first tick.
    clock_.advance(1s);
    EXPECT_EQ(t.current()->elapsedSeconds, 10 * 60 + 1);
}

TEST_F(TimerControllerTest, StoppingWritesTheEndAndStoppingWhenIdleWritesNothing) {
    const QString task = addTask(QStringLiteral("Write report"));
    auto& t = restoredTimer();
    await(t.stop());
    EXPECT_TRUE(entries().empty());

    await(t.start(task));
    clock_.advance(5min);
    // An end before the start closes the entry with nothing tracked.
    await(t.stopAt(local(2026, 3, 9, 8, 0)));

    EXPECT_FALSE(t.current());
    const auto rows = entries();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].endedAt, rows[0].startedAt);
    EXPECT_EQ(rows[0].durationSeconds, 0);
}

TEST_F(TimerControllerTest, AdoptsTheEntryLeftRunningAndCountsOn) {
    const QString task = addTask(QStringLiteral("Write report"));
    addEntry(task, local(2026, 3, 9, 7, 0), std::nullopt);

    auto& t = restoredTimer();

    ASSERT_TRUE(t.current());
    EXPECT_EQ(t.current()->taskId, task);
    EXPECT_EQ(t.current()->formatted(), QStringLiteral("2:00:00"));
    clock_.advance(3s);
    EXPECT_EQ(t.current()->formatted(), QStringLiteral("2:00:03"));
}

TEST_F(TimerControllerTest, ARunningEntryWithoutATaskLeavesTheTimerIdle) {
    addEntry(std::nullopt, local(2026, 3, 9, 8, 0), std::nullopt);
    EXPECT_FALSE(restoredTimer().current());
}

TEST_F(TimerControllerTest, ASessionStartedBeforeTheRestorationAnswersIsKept) {
    const QString old = addTask(QStringLiteral("Yesterday's task"));
    const QString task = addTask(QStringLiteral("Write report"));
    addEntry(old, local(2026, 3, 9, 7, 0), std::nullopt);
    store_->holdRunningEntry = true;
    auto& t = timer();

    await(t.start(task));
    store_->releaseRunningEntry();
    test::drainEvents();
    ASSERT_TRUE(test::waitUntil([&] { return t.restored().isReady(); }));

    ASSERT_TRUE(t.current());
    EXPECT_EQ(t.current()->taskId, task);
    EXPECT_EQ(runningEntries().size(), 1u);
}

TEST_F(TimerControllerTest, TheTickerPublishesOnlyChangedValues) {
    const QString task = addTask(QStringLiteral("Write report"));
    auto& t = restoredTimer();
    std::vector<qint64> published;
    auto subscription =
        container_->listen(timerControllerProvider, [&](const std::optional<TimerSession>& s) {
            if (s) published.push_back(s->elapsedSeconds);
        });
    // A start a little ahead keeps elapsed at 0 for the first ticks.
    await(t.start(task, clock_.now().addSecs(3)));
    published.clear();

    clock_.advance(5s);
    EXPECT_EQ(published, (std::vector<qint64>{1, 2}));
}

TEST_F(TimerControllerTest, ResumingIsRefusedWhileASessionRuns) {
    const QString a = addTask(QStringLiteral("A"));
    const QString b = addTask(QStringLiteral("B"));
    const QString closed = addEntry(a, local(2026, 3, 9, 8, 0), local(2026, 3, 9, 8, 30));
    auto& t = restoredTimer();
    await(t.start(b));

    EXPECT_FALSE(await(t.resumeEntry(closed)));
    EXPECT_EQ(entries()[0].endedAt, local(2026, 3, 9, 8, 30));

    await(t.stop());
    EXPECT_TRUE(await(t.resumeEntry(closed)));
    ASSERT_TRUE(t.current());
    EXPECT_EQ(t.current()->entryId, closed);
    EXPECT_EQ(t.current()->elapsedSeconds, 3600);
}

TEST_F(TimerControllerTest, ResumingAnEntryWithoutATaskClosesItAgain) {
    const QString projectTime = addEntry(std::nullopt, local(2026, 3, 9, 8, 0), local(2026, 3, 9, 8, 30));
    auto& t = restoredTimer();
    EXPECT_FALSE(await(t.resumeEntry(projectTime)));
    EXPECT_FALSE(t.current());
    EXPECT_TRUE(runningEntries().empty());
}

TEST_F(TimerControllerTest, DiscardingForgetsOnlyTheRunningEntryAndWritesNothing) {
    const QString task = addTask(QStringLiteral("Write report"));
    auto& t = restoredTimer();
    await(t.start(task));

    t.discardEntry(QStringLiteral("another-entry"));
    ASSERT_TRUE(t.current());

    t.discardEntry(*t.current()->entryId);
    EXPECT_FALSE(t.current());
    ASSERT_EQ(runningEntries().size(), 1u); // the caller deletes the row
}

TEST_F(TimerControllerTest, StopAndStartOfOneTaskBeforeTheInsertAnswersLeaveOneRunningEntry) {
    const QString task = addTask(QStringLiteral("Write report"));
    auto& t = restoredTimer();
    store_->holdStarts = true;
    auto first = t.start(task);
    ASSERT_TRUE(test::waitUntil([&] { return store_->heldStarts() == 1; }));
    clock_.advance(1min);
    await(t.stop());
    auto second = t.start(task);
    ASSERT_TRUE(test::waitUntil([&] { return store_->heldStarts() == 2; }));
    store_->holdStarts = false;
    clock_.advance(1min); // the answers come late

    // The second answer arrives first, then the late first one.
    store_->releaseStart(/*newest*/ true);
    store_->releaseStart();
    await(std::move(second));
    await(std::move(first));
    test::drainEvents();

    const auto running = runningEntries();
    ASSERT_EQ(running.size(), 1u);
    ASSERT_TRUE(t.current());
    EXPECT_EQ(t.current()->entryId, running[0].id);
    const auto rows = entries();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].endedAt, local(2026, 3, 9, 9, 1))
        << "the first ends at the stop, not when its insert landed";
    EXPECT_EQ(rows[1].startedAt, local(2026, 3, 9, 9, 1)) << "so it does not overlap the second";
}

TEST_F(TimerControllerTest, SwitchingTasksBeforeTheInsertAnswersEndsTheFirstAtTheSwitch) {
    const QString a = addTask(QStringLiteral("A"));
    const QString b = addTask(QStringLiteral("B"));
    auto& t = restoredTimer();
    store_->holdStarts = true;
    auto first = t.start(a);
    ASSERT_TRUE(test::waitUntil([&] { return store_->heldStarts() == 1; }));
    clock_.advance(20s);
    store_->holdStarts = false;
    await(t.start(b));
    clock_.advance(40s);
    store_->releaseStart();
    await(std::move(first));
    test::drainEvents();

    const auto rows = entries();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].taskId, a);
    EXPECT_EQ(rows[0].endedAt, local(2026, 3, 9, 9, 0, 20));
    EXPECT_EQ(rows[0].durationSeconds, 20);
    EXPECT_EQ(rows[1].taskId, b);
    EXPECT_EQ(rows[1].startedAt, local(2026, 3, 9, 9, 0, 20));
}

TEST_F(TimerControllerTest, AFailingInsertLeavesTheTimerIdle) {
    const QString task = addTask(QStringLiteral("Write report"));
    auto& t = restoredTimer();
    store_->failStarts = true;

    EXPECT_THROW(await(t.start(task)), std::runtime_error);
    EXPECT_FALSE(t.current());
    EXPECT_TRUE(entries().empty());
}
