#include "app/core/time/local_day.h"
#include "app/core/today/completion_linger.h"
#include "app/core/today/today_providers.h"
#include "tests/app/core/today/today_data_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

class CompletionLingerTest : public ::testing::Test {
protected:
    TestClock clock_{QDateTime(QDate(2025, 3, 11), QTime(10, 0))};
    ScopedClock installed_{clock_};
    ProviderContainer container_;
    std::vector<LingerState> states_;
    Subscription heard_ =
        container_.listen(completionLingerProvider, [this](const LingerState& s) { states_.push_back(s); });

    CompletionLinger& linger() { return container_.notifier(completionLingerProvider); }
    const LingerState& state() { return container_.read(completionLingerProvider); }
    static LingerState of(QSet<QString> ids, QSet<QString> fading) {
        return {std::move(ids), std::move(fading)};
    }
};

} // namespace

TEST_F(CompletionLingerTest, FadesAtThreePointFourSecondsAndGoesAtFour) {
    linger().linger("a");
    clock_.advance(1s);
    linger().linger("b");
    EXPECT_EQ(state(), of({"a", "b"}, {}));
    clock_.advance(2399ms);
    EXPECT_EQ(state(), of({"a", "b"}, {}));
    clock_.advance(1ms); // a at 3.4 s
    EXPECT_EQ(state(), of({"a", "b"}, {"a"}));
    clock_.advance(600ms); // a at 4 s
    EXPECT_EQ(state(), of({"b"}, {}));
    clock_.advance(1s);
    EXPECT_EQ(state(), LingerState{});
    EXPECT_EQ(clock_.pendingTimers(), 0);
}

TEST_F(CompletionLingerTest, CancelClearsBothSetsAtOnceAndNoTimerFiresLater) {
    linger().linger("a");
    clock_.advance(3500ms);
    EXPECT_EQ(state(), of({"a"}, {"a"}));
    const size_t heard = states_.size();
    linger().cancel("a");
    EXPECT_EQ(state(), LingerState{});
    EXPECT_EQ(states_.size(), heard + 1); // one change, not one per set
    EXPECT_EQ(clock_.pendingTimers(), 0);
    clock_.advance(10s);
    EXPECT_EQ(states_.size(), heard + 1);

    linger().cancel("never lingered");
    EXPECT_EQ(states_.size(), heard + 1);
}

TEST_F(CompletionLingerTest, LingeringAgainRestartsTheFourSeconds) {
    linger().linger("a");
    clock_.advance(3500ms);
    linger().linger("a");
    EXPECT_EQ(state(), of({"a"}, {})); // no longer fading
    clock_.advance(3399ms);
    EXPECT_EQ(state(), of({"a"}, {}));
    clock_.advance(600ms);
    EXPECT_EQ(state(), of({"a"}, {"a"}));
    clock_.advance(1ms);
    EXPECT_EQ(state(), LingerState{});
}

// A task completed from the backlog drops out of the list query once done; lingering keeps it there.
TEST(CompletionLingerList, TheListQueryFollowsWhoLingersNotTheFade) {
    test::TodayData d("America/New_York", QDate(2025, 3, 11), QTime(10, 0));
    const QString id = d.addTask("Undated chore");
    int loads = 0;
    std::vector<TaskWithProject> rows;
    auto heard =
        d.c().listen(todayTaskListRowsProvider, [&](const AsyncValue<std::vector<TaskWithProject>>& v) {
            if (v.isLoading()) ++loads;
            if (v.hasValue() && !v.isLoading()) rows = v.value();
        });
    d.settle();
    ASSERT_EQ(rows.size(), 1u);
    const int loadsBefore = loads;

    d.c().notifier(completionLingerProvider).linger(id);
    test::await(d.db().tasksDao().setDone(id, true));
    d.settle();
    EXPECT_EQ(loads, loadsBefore + 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].task.status, TaskStatus::done);

    d.clock().advance(3400ms);
    d.settle();
    EXPECT_TRUE(d.c().read(completionLingerProvider).fadingIds.contains(id));
    EXPECT_EQ(loads, loadsBefore + 1);

    d.clock().advance(600ms);
    d.settle();
    EXPECT_EQ(loads, loadsBefore + 2);
    EXPECT_TRUE(rows.empty());
}
