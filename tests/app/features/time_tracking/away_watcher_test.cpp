#include "app/features/time_tracking/away_watcher.h"
#include "engine/completion.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QStringList>
#include <deque>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace orvel;
using namespace std::chrono_literals;
using test::local;

namespace {

// Records what it is told; cameBack can be held until the test answers, as a prompt would be.
class FakeHandler final : public AwayHandler {
public:
    bool isTracking = true;
    bool pauses = true;
    bool holdCameBack = false;
    QStringList calls;
    std::deque<engine::Completion<bool>> held;

    bool tracking() const override { return isTracking; }
    QCoro::Task<bool> wentAway(QDateTime since) override {
        calls << QStringLiteral("away %1").arg(since.toString(QStringLiteral("HH:mm")));
        co_return pauses;
    }
    QCoro::Task<void> cameBack(AwaySpan span, bool worthAsking) override {
        calls << QStringLiteral("back %1-%2%3")
                     .arg(span.start.toString(QStringLiteral("HH:mm")),
                          span.end.toString(QStringLiteral("HH:mm")),
                          worthAsking ? QStringLiteral(" ask") : QString());
        if (holdCameBack) {
            held.emplace_back();
            co_await engine::Completion<bool>(held.back());
        }
    }
};

class AwayWatcherTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"Europe/Berlin"};
    TestClock clock_{local(2026, 3, 9, 10, 0)};
    ScopedClock scopedClock_{clock_};
    std::shared_ptr<FakeHandler> handler_ = std::make_shared<FakeHandler>();
    StreamController<Event> locks_;
    StreamController<Event> wakes_;
    // What the next samples answer; an empty queue answers the last one again.
    std::deque<std::optional<PresenceSample>> samples_;
    std::optional<PresenceSample> lastSample_;
    int sampleCalls_ = 0;
    bool failNextSample_ = false;
    std::optional<QDateTime> lastSleep_;
    std::shared_ptr<AwayWatcher> watcher_;

    void SetUp() override {
        AwaySources sources;
        sources.sample = [this]() -> QCoro::Task<std::optional<PresenceSample>> { return sample(); };
        sources.lastSleep = [this] { return sleep(); };
        sources.lockChanges = locks_.stream();
        sources.wakes = wakes_.stream();
        watcher_ = std::make_shared<AwayWatcher>(handler_, std::move(sources));
        watcher_->configure(true, 10min);
        watcher_->start();
    }
    void TearDown() override { watcher_->dispose(); }

    QCoro::Task<std::optional<PresenceSample>> sample() {
        ++sampleCalls_;
        if (std::exchange(failNextSample_, false)) throw std::runtime_error("presence failed");
        if (!samples_.empty()) {
            lastSample_ = samples_.front();
            samples_.pop_front();
        }
        co_return lastSample_;
    }
    QCoro::Task<std::optional<QDateTime>> sleep() { co_return lastSleep_; }

    void next(std::chrono::milliseconds idle, bool locked) {
        samples_.push_back(PresenceSample{idle, locked});
    }
    // A lock change arrives and its check runs.
    void lockChange() {
        locks_.add(Event{});
        test::drainEvents();
    }
};

} // namespace

TEST_F(AwayWatcherTest, ChecksRunOneAfterAnotherAlsoAfterOneFails) {
    failNextSample_ = true;
    next(5s, true);
    next(0s, false);
    locks_.add(Event{});
    locks_.add(Event{});
    locks_.add(Event{});
    test::drainEvents();

    EXPECT_EQ(sampleCalls_, 3);
    EXPECT_EQ(handler_->calls, QStringList({"away 10:00", "back 10:00-10:00"}));
}

TEST_F(AwayWatcherTest, ACheckWaitingOnThePromptHoldsLaterTriggersWhichThenRunInOrder) {
    handler_->holdCameBack = true;
    next(5s, true);
    lockChange();
    clock_.advance(20min); // the poll also checks while the screen stays locked
    next(0s, false);
    lockChange();
    ASSERT_EQ(handler_->held.size(), 1u);
    const int callsWhileAsking = sampleCalls_;

    next(5s, true);
    lockChange();
    next(1min, false);
    wakes_.add(Event{});
    test::drainEvents();
    EXPECT_EQ(sampleCalls_, callsWhileAsking);

    handler_->holdCameBack = false;
    handler_->held.front().resolve(true);
    test::drainEvents();
    EXPECT_EQ(handler_->calls,
              QStringList({"away 10:00", "back 10:00-10:20 ask", "away 10:20", "back 10:20-10:20"}));
}

TEST_F(AwayWatcherTest, SwitchedOffItStartsNothingButFollowsAStretchToItsEnd) {
    watcher_->configure(false, 10min);
    next(5s, true);
    lockChange();
    EXPECT_TRUE(handler_->calls.isEmpty());
    EXPECT_EQ(sampleCalls_, 0);

    watcher_->configure(true, 10min);
    lockChange();
    watcher_->configure(false, 10min);
    handler_->isTracking = false; // paused meanwhile
    clock_.set(local(2026, 3, 9, 10, 30));
    next(0s, false);
    lockChange();
    EXPECT_EQ(handler_->calls, QStringList({"away 10:00", "back 10:00-10:30 ask"}));
}

TEST_F(AwayWatcherTest, AThresholdChangeTakesEffectOnlyBetweenStretches) {
    watcher_->configure(true, 20min);
    next(1s, false);
    lockChange();
    EXPECT_EQ(watcher_->tracker()->threshold(), 20min);

    next(5s, true);
    lockChange();
    watcher_->configure(true, 5min);
    clock_.set(local(2026, 3, 9, 10, 10));
    next(0s, false);
    lockChange();
    // The stretch keeps the threshold it began with: ten minutes are not worth asking under twenty.
    EXPECT_EQ(handler_->calls, QStringList({"away 10:00", "back 10:00-10:10"}));

    next(1s, false);
    lockChange();
    EXPECT_EQ(watcher_->tracker()->threshold(), 5min);
}

TEST_F(AwayWatcherTest, AStretchWithNothingPausedIsForgotten) {
    handler_->pauses = false;
    next(5s, true);
    lockChange();
    EXPECT_FALSE(watcher_->tracker()->awaySince());

    // Not away, so the handler's tracking state decides again, and nothing comes back.
    handler_->isTracking = false;
    next(0s, false);
    lockChange();
    EXPECT_EQ(handler_->calls, QStringList({"away 10:00"}));
}

TEST_F(AwayWatcherTest, AWakeReadsTheLastSleep) {
    lastSleep_ = local(2026, 3, 9, 9, 15);
    clock_.set(local(2026, 3, 9, 10, 0));
    next(30s, false);
    wakes_.add(Event{});
    test::drainEvents();
    EXPECT_EQ(handler_->calls, QStringList({"away 09:15", "back 09:15-09:59 ask"}));
}
