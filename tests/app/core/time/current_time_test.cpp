#include "app/core/time/current_time.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::local;

TEST(CurrentTime, TheDayRollsOverOnceAtLocalMidnightAndTheMinuteIsCut) {
    for (const char* zone : {"America/New_York", "America/Havana"}) {
        test::ScopedTimeZone pinned(zone);
        // New York falls back at 02:00 on 2025-11-02; Havana at 01:00 the same day.
        TestClock clock(local(2025, 11, 1, 23, 58, 41));
        ScopedClock installed(clock);
        ProviderContainer container;
        std::vector<QDateTime> days;
        auto subscription = container.listen(
            currentDayProvider, [&](const QDateTime& d) { days.push_back(d); }, {.fireImmediately = true});
        EXPECT_EQ(container.read(currentMinuteProvider), local(2025, 11, 1, 23, 58)) << zone;
        for (int i = 0; i < 4 * 60; ++i) {
            clock.advance(1min);
            test::drainEvents();
        }
        EXPECT_EQ(days, (std::vector{localMidnight(QDate(2025, 11, 1)), localMidnight(QDate(2025, 11, 2))}))
            << zone;
    }
}
