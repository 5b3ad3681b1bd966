// The scheduler between a snapshot builder and a log that tests hold back or make fail, and the native end
// of the notification channel: one check at a time, each nudge posted once a day, nothing recorded that did
// not show. The clock is a test clock in Berlin.
#include "app/core/database/tables/sent_nudges.h"
#include "app/core/time/local_day.h"
#include "app/features/nudges/nudge_scheduler.h"
#include "engine/binary_messenger.h"
#include "engine/completion.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <deque>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace orvel;
using namespace std::chrono_literals;
using engine::ChannelValue;
using engine::MethodReply;

namespace {

QDateTime nudgeSchedulerTuesday(int hour, int minute = 0) {
    return QDateTime(QDate(2025, 3, 4), QTime(hour, minute));
}

// The snapshot the test sets, built after the test lets it through.
class HeldBuilder {
public:
    std::optional<NudgeSnapshot> snapshot;
    bool hold = false;
    bool fail = false;
    int calls = 0;

    NudgeScheduler::SnapshotBuilder function() {
        return [this](QDateTime now) { return build(std::move(now)); };
    }
    void releaseAll() {
        auto gates = std::exchange(held_, {});
        for (auto& gate : gates)
            gate.resolve(true);
    }
    std::size_t held() const { return held_.size(); }

private:
    QCoro::Task<std::optional<NudgeSnapshot>> build(QDateTime now) {
        ++calls;
        if (hold) {
            held_.emplace_back();
            const engine::Completion<bool> gate = held_.back();
            co_await gate;
        }
        if (fail) throw std::runtime_error("database is locked");
        std::optional<NudgeSnapshot> result = snapshot;
        if (result) result->now = now;
        co_return result;
    }

    std::deque<engine::Completion<bool>> held_;
};

// A log in memory, whose prune can fail.
class MemoryLog final : public NudgeLog {
public:
    QStringList recorded;
    int prunes = 0;
    bool failPrune = false;

    QCoro::Task<bool> wasSent(NudgeKind kind, QString key, QDateTime day) override {
        co_return recorded.contains(entry(kind, key, day));
    }
    QCoro::Task<void> recordSent(NudgeKind kind, QString key, QDateTime day, QDateTime) override {
        if (!recorded.contains(entry(kind, key, day))) recorded << entry(kind, key, day);
        co_return;
    }
    QCoro::Task<void> pruneBefore(QDateTime) override {
        ++prunes;
        if (failPrune) throw std::runtime_error("disk I/O error");
        co_return;
    }

private:
    static QString entry(NudgeKind kind, const QString& key, const QDateTime& day) {
        return nudgeKindName(kind) + QLatin1Char('|') + key + QLatin1Char('|') + day.toString(Qt::ISODate);
    }
};

// End of day and a standup at 9:30, both switched on, on a day with a work session.
NudgeSnapshot standupAndEndOfDay() {
    NudgeSnapshot snapshot;
    snapshot.preferences = {false, false, true, true, false, 30min};
    snapshot.hasWorkSessionToday = true;
    snapshot.businessDayEndHour = 9;
    snapshot.standups = {
        {QStringLiteral("uid:sync@1"), QStringLiteral("Standup"), nudgeSchedulerTuesday(9, 30)}};
    return snapshot;
}

class NudgeSchedulerTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone{"Europe/Berlin"};
    TestClock clock{nudgeSchedulerTuesday(9, 20)};
    ScopedClock scopedClock{clock};
    engine::MessengerPair pair;
    test::FakeNativeChannel native{pair.first(), u"nudges"};
    std::shared_ptr<NudgeNotificationsChannel> channel =
        std::make_shared<NudgeNotificationsChannel>(pair.second());
    StreamController<Event> changes;
    HeldBuilder builder;
    std::shared_ptr<MemoryLog> log = std::make_shared<MemoryLog>();
    std::shared_ptr<NudgeScheduler> scheduler;

    void SetUp() override {
        native.answer(QStringLiteral("post"), true);
        builder.snapshot = standupAndEndOfDay();
    }
    void TearDown() override {
        if (scheduler) scheduler->dispose();
        builder.releaseAll();
        settle();
    }

    std::shared_ptr<NudgeScheduler> make(std::shared_ptr<NudgeLog> withLog = nullptr) {
        return std::make_shared<NudgeScheduler>(builder.function(), withLog ? withLog : log, channel,
                                                changes.stream());
    }
    // Lets the channel's replies arrive and the pass in flight end.
    void settle() {
        test::waitUntil([&] { return !scheduler || !scheduler->isRunning(); });
    }
    int posts() const { return int(native.methods().count(QStringLiteral("post"))); }
    QStringList postedIds() const {
        QStringList ids;
        for (const auto& call : native.calls())
            if (call.method == u"post") ids << call.arguments.value(u"id").toString();
        return ids;
    }
};

} // namespace

TEST_F(NudgeSchedulerTest, StartingTwiceLeavesOneTimerAndOneSubscription) {
    const int timersBefore = clock.pendingTimers();
    scheduler = make();
    scheduler->start();
    scheduler->start();
    settle();
    EXPECT_EQ(clock.pendingTimers(), timersBefore + 1);
    EXPECT_EQ(builder.calls, 1) << "one check at start";

    changes.add(Event{});
    settle();
    EXPECT_EQ(builder.calls, 2) << "one check per change";
    clock.advance(60s);
    settle();
    EXPECT_EQ(builder.calls, 3) << "one check per minute";

    scheduler->dispose();
    EXPECT_EQ(clock.pendingTimers(), timersBefore);
    EXPECT_FALSE(changes.hasListener());
    scheduler->start();
    EXPECT_EQ(clock.pendingTimers(), timersBefore) << "a disposed scheduler does not start again";
}

TEST_F(NudgeSchedulerTest, ChangesDuringAPassCollapseIntoOneMorePass) {
    builder.hold = true;
    scheduler = make();
    scheduler->start();
    ASSERT_EQ(builder.held(), 1u);
    SharedFuture<void> first = scheduler->check();
    for (int i = 0; i < 5; ++i)
        changes.add(Event{});
    EXPECT_EQ(builder.calls, 1);

    builder.hold = false;
    builder.releaseAll();
    settle();
    EXPECT_EQ(builder.calls, 2);
    EXPECT_TRUE(first.isReady());
    EXPECT_FALSE(scheduler->isRunning());
}

TEST_F(NudgeSchedulerTest, ANudgeGoesOutOnceADayAcrossARestart) {
    test::DatabaseFixture f;
    const auto dao = [&f] {
        return std::shared_ptr<SentNudgesDao>(std::shared_ptr<void>(), &f.db->sentNudgesDao());
    };
    scheduler = make(std::make_shared<DatabaseNudgeLog>(dao()));
    scheduler->start();
    ASSERT_TRUE(native.waitForCalls(2));
    settle();
    EXPECT_EQ(postedIds(), (QStringList{"preStandup|uid:sync@1|2025-03-04 00:00:00.000",
                                        "endOfDay||2025-03-04 00:00:00.000"}));
    EXPECT_EQ(native.calls()[0].arguments.value(u"title"), ChannelValue("Standup in 10m"));

    clock.set(nudgeSchedulerTuesday(9, 21));
    settle();
    EXPECT_EQ(builder.calls, 2);
    EXPECT_EQ(posts(), 2) << "not again at 9:21";

    // The app quits and starts again at 9:25, on the same file.
    scheduler->dispose();
    scheduler.reset();
    f.reopen();
    clock.set(nudgeSchedulerTuesday(9, 25));
    scheduler = make(std::make_shared<DatabaseNudgeLog>(dao()));
    scheduler->start();
    settle();
    EXPECT_EQ(builder.calls, 3);
    EXPECT_EQ(posts(), 2) << "not after a restart";
}

TEST_F(NudgeSchedulerTest, NothingIsRecordedUntilTheDesktopShowsIt) {
    clock.set(nudgeSchedulerTuesday(9, 25));
    native.answer(QStringLiteral("post"), false);
    scheduler = make();
    scheduler->start();
    settle();
    EXPECT_EQ(posts(), 2);
    EXPECT_TRUE(log->recorded.isEmpty()) << "not permitted: nothing recorded";

    // Permission granted in the desktop's settings: the next check posts everything still due.
    native.answer(QStringLiteral("post"), true);
    clock.advance(60s);
    settle();
    EXPECT_EQ(posts(), 4);
    EXPECT_EQ(log->recorded.size(), 2);

    // A refusal by the desktop is not a post either: the same nudge comes again under the same identifier.
    builder.snapshot->standups.push_back(
        {QStringLiteral("uid:retro@2"), QStringLiteral("Retro standup"), nudgeSchedulerTuesday(9, 35)});
    native.answerError(QStringLiteral("post"), QStringLiteral("post_failed"), QStringLiteral("Refused."));
    clock.advance(60s);
    settle();
    EXPECT_EQ(log->recorded.size(), 2);
    native.answer(QStringLiteral("post"), true);
    clock.advance(60s);
    settle();
    EXPECT_EQ(postedIds().mid(4), (QStringList{"preStandup|uid:retro@2|2025-03-04 00:00:00.000",
                                               "preStandup|uid:retro@2|2025-03-04 00:00:00.000"}));
    EXPECT_EQ(log->recorded.size(), 3);
}

TEST_F(NudgeSchedulerTest, DisposedWhilePostingRecordsNothing) {
    native.hold(QStringLiteral("post"));
    scheduler = make();
    scheduler->start();
    ASSERT_TRUE(test::waitUntil([&] { return native.heldCount(QStringLiteral("post")) == 1; }));
    scheduler->dispose();
    native.release(QStringLiteral("post"), MethodReply::success(true));
    settle();
    EXPECT_FALSE(scheduler->isRunning());
    EXPECT_EQ(posts(), 1) << "the end of day is not posted after";
    EXPECT_TRUE(log->recorded.isEmpty());
}

TEST_F(NudgeSchedulerTest, AFailedCheckEndsThatPassOnly) {
    builder.fail = true;
    scheduler = make();
    scheduler->start();
    settle();
    EXPECT_EQ(posts(), 0);
    SharedFuture<void> failed = scheduler->check();
    settle();
    EXPECT_TRUE(failed.isReady() && failed.hasError());

    builder.fail = false;
    clock.advance(60s);
    settle();
    EXPECT_EQ(posts(), 2);
    EXPECT_EQ(log->recorded.size(), 2);
}

TEST_F(NudgeSchedulerTest, TheLogIsPrunedOnTheFirstCheckOfEachDay) {
    test::DatabaseFixture f;
    auto& sent = f.db->sentNudgesDao();
    for (int daysAgo : {0, 1, 7, 8, 30})
        test::await(sent.recordSent(QStringLiteral("endOfDay"), QString(),
                                    nudgeSchedulerTuesday(12).addDays(-daysAgo),
                                    nudgeSchedulerTuesday(12).addDays(-daysAgo)));
    const std::optional<NudgeSnapshot> due = std::exchange(builder.snapshot, std::nullopt);
    scheduler = make(
        std::make_shared<DatabaseNudgeLog>(std::shared_ptr<SentNudgesDao>(std::shared_ptr<void>(), &sent)));
    scheduler->start();
    settle();
    const auto days = [&] {
        QStringList list;
        for (const SentNudge& row :
             f.run([&](SqlConnection& c) { return c.select(f.db->sentNudges()).get(); }))
            list << localDate(row.day).toString(u"MM-dd");
        list.sort();
        return list;
    };
    EXPECT_EQ(days(), (QStringList{"02-25", "03-03", "03-04"}));

    // Once a day, and a prune that fails does not stop the nudges.
    scheduler->dispose();
    log->failPrune = true;
    builder.snapshot = due;
    scheduler = make();
    scheduler->start();
    settle();
    EXPECT_EQ(log->prunes, 1);
    EXPECT_EQ(log->recorded.size(), 2);
    clock.advance(60s);
    settle();
    EXPECT_EQ(log->prunes, 1);
    clock.set(QDateTime(QDate(2025, 3, 5), QTime(0, 1)));
    settle();
    EXPECT_EQ(log->prunes, 2);
}
