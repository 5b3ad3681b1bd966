#include "app/core/time/meeting_time.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

class MeetingTimeTest : public ::testing::Test {
protected:
    // New York has both a 23-hour and a 25-hour day.
    test::ScopedTimeZone zone_{"America/New_York"};
};

using test::local;
QDateTime utc(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

// Stands in for the meeting row: the helpers read only these three fields.
struct MeetingRow {
    QDateTime startTime;
    QDateTime endTime;
    std::optional<qint64> actualContributionSeconds;
};

} // namespace

TEST_F(MeetingTimeTest, DayRange_StartsAtLocalMidnightAndSpansExactly24Hours) {
    struct Case {
        const char* name;
        QDateTime given;
        QDateTime start; // expected, UTC
        QDateTime end;   // expected, UTC
    };
    const Case cases[] = {
        {"afternoon of an ordinary day", local(2024, 6, 12, 15, 0), utc(2024, 6, 12, 4), utc(2024, 6, 13, 4)},
        {"midnight itself", local(2024, 6, 12), utc(2024, 6, 12, 4), utc(2024, 6, 13, 4)},
        // The clocks go forward: the range runs to 01:00 of the next local day.
        {"23-hour day", local(2024, 3, 10, 15, 0), utc(2024, 3, 10, 5), utc(2024, 3, 11, 5)},
        // The clocks go back: the range ends at 23:00 of the same local day.
        {"25-hour day", local(2024, 11, 3, 15, 0), utc(2024, 11, 3, 4), utc(2024, 11, 4, 4)},
        // 02:00 UTC on 1 June is still 31 May in New York: a stored value names the local day it falls in.
        {"UTC value names its local day", utc(2024, 6, 1, 2), utc(2024, 5, 31, 4), utc(2024, 6, 1, 4)},
    };
    for (const auto& c : cases) {
        const auto [start, end] = MeetingTime::localDayAsStoredUtcRange(c.given);
        EXPECT_EQ(start, c.start) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
        EXPECT_EQ(start.timeSpec(), Qt::UTC) << c.name;
        EXPECT_EQ(end.timeSpec(), Qt::UTC) << c.name;
    }
    const auto [start, end] = MeetingTime::localDayAsStoredUtcRange(local(2024, 3, 10, 15, 0));
    EXPECT_EQ(start.toLocalTime(), local(2024, 3, 10));
    EXPECT_EQ(end.toLocalTime().time(), QTime(1, 0));
}

TEST_F(MeetingTimeTest, StoreAndDisplay_KeepTheInstantAndChangeOnlyItsZone) {
    const QDateTime instant = utc(2024, 11, 3, 6, 30).toLocalTime(); // the second 01:30 of the day, in EST
    const QDateTime stored = MeetingTime::storeTimedInstant(instant);
    EXPECT_EQ(stored.timeSpec(), Qt::UTC);
    EXPECT_EQ(stored.toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
    EXPECT_EQ(stored.time(), QTime(6, 30));

    const QDateTime shown = MeetingTime::displayTimedInstant(stored);
    EXPECT_EQ(shown.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(shown.toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
    EXPECT_EQ(shown.time(), QTime(1, 30));
}

TEST_F(MeetingTimeTest, Contribution_RecordedTimeWinsEvenWhenZero) {
    const QDateTime start = local(2024, 6, 12, 10, 0);
    struct Case {
        const char* name;
        MeetingRow meeting;
        std::chrono::milliseconds scheduled;
        std::optional<std::chrono::seconds> actual;
        std::chrono::milliseconds effective;
    };
    const Case cases[] = {
        {"no record counts the scheduled length",
         {start, start.addSecs(45 * 60), std::nullopt},
         45min,
         std::nullopt,
         45min},
        {"a recorded 0 counts for 0", {start, start.addSecs(45 * 60), 0}, 45min, 0s, 0ms},
        {"a recorded time replaces the scheduled one",
         {start, start.addSecs(45 * 60), 1200},
         45min,
         1200s,
         20min},
        {"an end before the start gives a negative length",
         {start, start.addSecs(-30 * 60), std::nullopt},
         -30min,
         std::nullopt,
         -30min},
        // Elapsed time, not wall-clock difference: 00:30 to 03:30 on the 23-hour day is two hours.
        {"across the clock change",
         {local(2024, 3, 10, 0, 30), local(2024, 3, 10, 3, 30), std::nullopt},
         2h,
         std::nullopt,
         2h},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scheduledDuration(c.meeting), c.scheduled) << c.name;
        EXPECT_EQ(actualContribution(c.meeting), c.actual) << c.name;
        EXPECT_EQ(effectiveContribution(c.meeting), c.effective) << c.name;
    }
}

TEST(MeetingTimeHavana, AllDayStart_IsTheDaysFirstInstant) {
    // Havana changes its clocks at midnight: 10 March 2024 has no midnight, 3 November has two.
    const test::ScopedTimeZone zone("America/Havana");
    struct Case {
        const char* name;
        QDate day;
        QDateTime start;
    };
    const Case cases[] = {
        {"an ordinary day", QDate(2024, 6, 12), utc(2024, 6, 12, 4)},
        {"midnight skipped: 01:00 daylight time", QDate(2024, 3, 10), utc(2024, 3, 10, 5)},
        {"midnight twice: the first", QDate(2024, 11, 3), utc(2024, 11, 3, 4)},
        {"the day after", QDate(2024, 11, 4), utc(2024, 11, 4, 5)},
    };
    for (const Case& c : cases) {
        // Asked twice around other conversions: a repeated midnight must not resolve differently.
        EXPECT_EQ(MeetingTime::allDayStart(c.day), c.start) << c.name;
        (void)QDateTime(QDate(2024, 11, 3), QTime(0, 30), Qt::LocalTime).toUTC();
        EXPECT_EQ(MeetingTime::allDayStart(c.day), c.start) << c.name;
        EXPECT_EQ(MeetingTime::allDayStart(c.day).timeSpec(), Qt::UTC) << c.name;
    }
}
