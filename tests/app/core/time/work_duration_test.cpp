#include "app/core/time/work_duration.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>
#include <limits>

using namespace orvel;
using namespace std::chrono_literals;

TEST(WorkDuration, RoundsToTheNearestQuarterHourWithHalfWayUp) {
    // Pinned to a zone with daylight saving: the rounding works on seconds alone and must not notice.
    test::ScopedTimeZone zone("America/New_York");
    struct Case {
        qint64 seconds;
        qint64 rounded;
    };
    const Case cases[] = {
        {std::numeric_limits<qint64>::min(), 0},
        {-5, 0},
        {0, 0},
        {1, 0},
        {449, 0},
        {450, 900},
        {899, 900},
        {900, 900},
        {1349, 900},
        {1350, 1800},
        {8 * 3600 + 7 * 60 + 29, 8 * 3600},
        {8 * 3600 + 7 * 60 + 30, 8 * 3600 + 900},
        {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max() / 900 * 900},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundSecondsToQuarterHour(c.seconds), c.rounded) << "seconds: " << c.seconds;
}

TEST(WorkDuration, FormatsWholeHoursAndTwoDigitMinutes) {
    struct Case {
        const char* name;
        std::chrono::milliseconds duration;
        const char* text;
    };
    const Case cases[] = {
        {"nothing", 0s, "0h 00m"},
        {"under a minute", 59s, "0h 00m"},
        {"just under a minute, in milliseconds", 59999ms, "0h 00m"},
        {"an hour and five minutes", 65min, "1h 05m"},
        {"seconds are dropped", 65min + 59s, "1h 05m"},
        {"ten hours", 600min, "10h 00m"},
        {"hours do not wrap into days", 26h + 3min, "26h 03m"},
        {"no sign for a negative duration", -65min, "1h 05m"},
        {"a negative part minute truncates toward zero", -59s, "0h 00m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatWorkDuration(c.duration), QString::fromLatin1(c.text)) << c.name;
}
