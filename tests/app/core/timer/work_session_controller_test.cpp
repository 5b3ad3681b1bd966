#include "app/core/timer/work_session_controller.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::local;

namespace {

class WorkSessionControllerTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"Europe/Berlin"};
    TestClock clock_{local(2026, 3, 9, 9, 0)};
    ScopedClock scopedClock_{clock_};
    ProviderContainer container_;

    WorkSessionController& clock() { return container_.notifier(workSessionControllerProvider); }
    const std::optional<WorkSessionState>& shown() { return container_.read(workSessionControllerProvider); }
};

} // namespace

TEST_F(WorkSessionControllerTest, StartingTwiceKeepsTheFirstStartAndTicks) {
    clock().start();
    clock_.advance(5min);
    clock().start();

    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->startedAt, local(2026, 3, 9, 9, 0));
    EXPECT_EQ(shown()->elapsedSeconds, 300);
    EXPECT_EQ(shown()->formattedElapsed(), QStringLiteral("0h 05m"));
}

TEST_F(WorkSessionControllerTest, AnEndedDayShowsTheQuarterHourAndAnOpenOneTheMinutes) {
    const struct {
        const char* name;
        qint64 seconds;
        bool ended;
        const char* text;
    } cases[] = {
        {"ended 7m29s", 7 * 60 + 29, true, "0h 00m"},
        {"ended 7m30s", 7 * 60 + 30, true, "0h 15m"},
        {"open 7m30s", 7 * 60 + 30, false, "0h 07m"},
        {"open 1h04m59s", 3600 + 4 * 60 + 59, false, "1h 04m"},
        {"ended 1h04m59s", 3600 + 4 * 60 + 59, true, "1h 00m"},
    };
    for (const auto& c : cases) {
        const QDateTime start = local(2026, 3, 9, 9, 0);
        const QDateTime end = start.addSecs(c.seconds);
        clock_.set(end);
        clock().syncFromPersisted(start, c.ended ? std::optional(end) : std::nullopt);
        EXPECT_EQ(shown()->formattedElapsed(), QString::fromLatin1(c.text)) << c.name;
        clock().clear();
    }
}

TEST_F(WorkSessionControllerTest, StoppingKeepsTheFirstEndAndAnEndBeforeTheStartCountsNothing) {
    clock().start();
    clock_.advance(1h);
    clock().stop();
    clock_.advance(1h);
    clock().stop();
    EXPECT_EQ(shown()->endedAt, local(2026, 3, 9, 10, 0));
    EXPECT_EQ(shown()->elapsedSeconds, 3600);
    EXPECT_FALSE(shown()->isActive());

    clock().start();
    clock().stopAt(local(2026, 3, 9, 8, 0));
    EXPECT_EQ(shown()->elapsedSeconds, 0);
    EXPECT_EQ(shown()->formattedElapsed(), QStringLiteral("0h 00m"));
}

TEST_F(WorkSessionControllerTest, TheStoredRowReplacesASubSecondStartOnceAndRestartsTheTicker) {
    clock_.set(local(2026, 3, 9, 9, 0).addMSecs(400));
    clock().start();
    const QDateTime stored = local(2026, 3, 9, 9, 0);
    int changes = 0;
    auto subscription = container_.listen(workSessionControllerProvider,
                                          [&](const std::optional<WorkSessionState>&) { ++changes; });

    clock().syncFromPersisted(stored, std::nullopt);
    EXPECT_EQ(shown()->startedAt, stored);
    EXPECT_EQ(changes, 1);
    clock().syncFromPersisted(stored, std::nullopt);
    EXPECT_EQ(changes, 1);

    // The stored row is the authority: still open after an in-memory stop, the day ticks again.
    clock().stop();
    clock().syncFromPersisted(stored, std::nullopt);
    clock_.advance(2s);
    EXPECT_TRUE(shown()->isActive());
    EXPECT_EQ(shown()->elapsedSeconds, 2);
}

TEST_F(WorkSessionControllerTest, ClearingIfInactiveKeepsAnOpenDay) {
    clock().start();
    clock().clearIfInactive();
    ASSERT_TRUE(shown());
    clock_.advance(1s);
    EXPECT_EQ(shown()->elapsedSeconds, 1);

    clock().stop();
    clock().clearIfInactive();
    EXPECT_FALSE(shown());
}
