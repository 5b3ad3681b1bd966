#include "app/core/async/shared_future.h"
#include "app/features/calendar_sync/sync_scheduler.h"
#include "tests/support/test_clock.h"

#include <deque>
#include <gtest/gtest.h>

using namespace orvel;
using engine::AppLifecycleState;
using namespace std::chrono_literals;

namespace {

class SyncSchedulerTest : public ::testing::Test {
protected:
    TestClock clock_{QDateTime(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC)};
    ScopedClock scopedClock_{clock_};
    std::shared_ptr<AppLifecycle> lifecycle_ = std::make_shared<AppLifecycle>();
    int runs_ = 0;
    // A run waits for the gate at the front when there is one.
    std::deque<SharedFuture<void>> gates_;
    std::shared_ptr<SyncScheduler> scheduler_ = std::make_shared<SyncScheduler>(
        [this]() -> QCoro::Task<void> {
            ++runs_;
            if (gates_.empty()) co_return;
            const SharedFuture<void> gate = gates_.front();
            gates_.pop_front();
            co_await gate;
        },
        lifecycle_);

    ~SyncSchedulerTest() override { scheduler_->dispose(); }
};

TEST_F(SyncSchedulerTest, RunsAtStartThenEveryFiveMinutes) {
    scheduler_->start();
    scheduler_->start();
    EXPECT_EQ(runs_, 1);
    EXPECT_EQ(clock_.pendingTimers(), 1) << "starting twice arms one timer";
    clock_.advance(299s);
    EXPECT_EQ(runs_, 1);
    clock_.advance(1s);
    EXPECT_EQ(runs_, 2);
    clock_.advance(600s);
    EXPECT_EQ(runs_, 4);
}

TEST_F(SyncSchedulerTest, ATickDuringALongRunIsSkipped) {
    SharedFuture<void> slow;
    gates_.push_back(slow);
    scheduler_->start();
    clock_.advance(300s);
    EXPECT_EQ(runs_, 1);
    EXPECT_TRUE(scheduler_->isRunning());
    slow.resolve();
    EXPECT_FALSE(scheduler_->isRunning());
    clock_.advance(300s);
    EXPECT_EQ(runs_, 2);
}

TEST_F(SyncSchedulerTest, FollowsTheAppLifecycle) {
    scheduler_->start();
    lifecycle_->set(AppLifecycleState::Inactive);
    clock_.advance(300s);
    EXPECT_EQ(runs_, 2) << "inactive changes nothing";

    lifecycle_->set(AppLifecycleState::Hidden);
    clock_.advance(3600s);
    EXPECT_EQ(runs_, 2) << "nothing runs while hidden";

    lifecycle_->set(AppLifecycleState::Resumed);
    EXPECT_EQ(runs_, 3);
    clock_.advance(299s);
    EXPECT_EQ(runs_, 3);
    clock_.advance(1s);
    EXPECT_EQ(runs_, 4);

    for (auto state : {AppLifecycleState::Paused, AppLifecycleState::Detached}) {
        lifecycle_->set(AppLifecycleState::Resumed);
        const int before = runs_;
        lifecycle_->set(state);
        clock_.advance(900s);
        EXPECT_EQ(runs_, before) << engine::lifecycleStateName(state);
    }
}

TEST_F(SyncSchedulerTest, DisposeStopsEverything) {
    scheduler_->start();
    scheduler_->dispose();
    clock_.advance(900s);
    lifecycle_->set(AppLifecycleState::Hidden);
    lifecycle_->set(AppLifecycleState::Resumed);
    EXPECT_EQ(runs_, 1);
    EXPECT_EQ(clock_.pendingTimers(), 0);
}

} // namespace
