// Tracked durations in words, the one interval rule, and moving a field's date or time.
#include "app/core/time/tracked_time.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

TEST(TrackedTime, DurationsReadInTheirTwoLargestUnits) {
    struct Case {
        qint64 seconds;
        const char* text;
    };
    const Case cases[] = {{5400, "1h 30m"}, {3600, "1h"}, {3659, "1h"}, {125, "2m 5s"},   {120, "2m"},
                          {42, "42s"},      {0, "0s"},    {-5, "0s"},   {90061, "25h 1m"}};
    for (const Case& c : cases)
        EXPECT_EQ(formatTrackedDuration(c.seconds), c.text) << c.seconds;
}

TEST(TrackedTime, AnIntervalMustEndAfterItStarts) {
    ScopedTimeZone zone("America/New_York");
    const QDateTime start = local(2024, 3, 10, 1, 30);
    EXPECT_EQ(intervalValidationError(start, start), "Stop time must be after the start time.");
    EXPECT_EQ(intervalValidationError(start, start.addSecs(-60)), "Stop time must be after the start time.");
    EXPECT_EQ(intervalValidationError(start, start.addSecs(1)), std::nullopt);
    // Across the spring-forward gap the wall clock jumps, the instants still order.
    EXPECT_EQ(intervalValidationError(start, local(2024, 3, 10, 3, 5)), std::nullopt);
}

TEST(TrackedTime, PickingATimeKeepsTheDateAndPickingADateKeepsTheTime) {
    for (const char* zoneName : {"America/New_York", "America/Havana"}) {
        ScopedTimeZone zone(zoneName);
        const QDateTime field = local(2024, 3, 9, 22, 15, 42);
        EXPECT_EQ(withTimeOfDay(field, QTime(9, 5)), local(2024, 3, 9, 9, 5)) << zoneName;
        EXPECT_EQ(withDay(field, QDate(2024, 3, 11)), local(2024, 3, 11, 22, 15)) << zoneName;
        EXPECT_EQ(withDay(field, QDate(2024, 3, 10)).date(), QDate(2024, 3, 10)) << zoneName;
    }
}
