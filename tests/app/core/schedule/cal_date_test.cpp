#include "app/core/schedule/cal_date.h"
#include "app/core/time/local_day.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

class CalDateTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};
};

} // namespace

TEST_F(CalDateTest, WeeksStartOnSundayAndMonthsStepByCalendar) {
    // 2025-03-09 is a Sunday and the day New York springs forward.
    EXPECT_EQ(CalDate::startOfWeek(local(2025, 3, 9, 15, 30)), local(2025, 3, 9));
    EXPECT_EQ(CalDate::startOfWeek(local(2025, 3, 15, 23, 59)), local(2025, 3, 9));
    EXPECT_EQ(CalDate::addMonths(local(2025, 1, 31, 10), 1), local(2025, 2, 1));
    EXPECT_EQ(CalDate::addMonths(local(2025, 3, 20), -1), local(2025, 2, 1));
    EXPECT_EQ(CalDate::addMonths(local(2025, 5, 17), 12), local(2026, 5, 1));
    EXPECT_EQ(CalDate::startOfMonth(local(2025, 11, 30, 22)), local(2025, 11, 1));
    EXPECT_TRUE(CalDate::isWeekend(local(2025, 3, 8)));
    EXPECT_TRUE(CalDate::isWeekend(local(2025, 3, 9)));
    EXPECT_FALSE(CalDate::isWeekend(local(2025, 3, 10)));
}

TEST_F(CalDateTest, AddDaysKeepsTheWallClockAcrossDaylightSaving) {
    const QDateTime before = local(2025, 3, 8);
    EXPECT_EQ(CalDate::addDays(before, 1), local(2025, 3, 9));
    EXPECT_EQ(CalDate::addDays(before, 2), local(2025, 3, 10));
    EXPECT_EQ(before.secsTo(CalDate::addDays(before, 2)), 47 * 3600);
    EXPECT_EQ(CalDate::addDays(local(2025, 11, 3, 9, 15), -1), local(2025, 11, 2, 9, 15));
    EXPECT_EQ(CalDate::addDays(local(2025, 3, 10), -7), local(2025, 3, 3));
}

TEST(CalDate, DayStartsStayDayStartsWhereMidnightIsSkipped) {
    // In Havana the clocks jump from 00:00 to 01:00 on 2025-03-09: that day starts at 01:00.
    test::ScopedTimeZone havana("America/Havana");
    const QDateTime saturday = localMidnight(QDate(2025, 3, 8));
    const QDateTime sunday = CalDate::addDays(saturday, 1);
    EXPECT_EQ(sunday, localMidnight(QDate(2025, 3, 9)));
    EXPECT_EQ(sunday.time(), QTime(1, 0));
    EXPECT_EQ(CalDate::addDays(sunday, 1), localMidnight(QDate(2025, 3, 10)));
    EXPECT_EQ(CalDate::startOfWeek(local(2025, 3, 12, 12)), sunday);
    EXPECT_EQ(DateRange::day(local(2025, 3, 9, 18)), (DateRange{sunday, localMidnight(QDate(2025, 3, 10))}));
}

TEST_F(CalDateTest, RangesCompareInstantsAndTheLocalFlag) {
    const DateRange week = DateRange::week(local(2025, 3, 9));
    EXPECT_EQ(week, (DateRange{local(2025, 3, 9), local(2025, 3, 16)}));
    EXPECT_EQ(qHash(week), qHash(DateRange{local(2025, 3, 9), local(2025, 3, 16)}));
    const DateRange utc{week.start.toUTC(), week.end.toUTC()};
    ASSERT_EQ(utc.start, week.start); // QDateTime's == sees the same instants
    EXPECT_FALSE(utc == week);
    EXPECT_FALSE(week == DateRange::week(local(2025, 3, 16)));
}

TEST_F(CalDateTest, RelativeWeekLabels) {
    const QDateTime current = local(2025, 3, 2);
    struct Case {
        QDateTime week;
        const char* label;
    };
    const Case cases[] = {
        {current, "This week"},
        {local(2025, 2, 23), "Last week"},
        {local(2025, 3, 9), "Next week"},
        {local(2025, 3, 16), "in 2 weeks"},
        {local(2025, 2, 9), "3 weeks ago"},
        {local(2025, 4, 27), "in 8 weeks"},
        {local(2024, 12, 22), "3 months ago"},
        {local(2025, 5, 4), "in 2 months"}, // nine weeks, but only two calendar months
        {local(2026, 4, 26), "in 1 year"},  // sixty weeks ahead
        {local(2022, 2, 27), "3 years ago"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relativeWeekLabel(c.week, current), QString::fromUtf8(c.label)) << c.label;
}

TEST(CalDate, FormatsHoursOnTheTwelveHourClock) {
    struct Case {
        double hour;
        const char* text;
    };
    const Case cases[] = {{0, "12 am"},       {9, "9 am"},        {9.5, "9:30 am"},  {12, "12 pm"},
                          {12.5, "12:30 pm"}, {13.25, "1:15 pm"}, {23.999, "12 am"}, {10.0833, "10:05 am"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatHour(c.hour), QString::fromUtf8(c.text)) << c.hour;
}

TEST_F(CalDateTest, FormatsDaysAndTimesInUsEnglish) {
    EXPECT_EQ(formatScheduleDay(local(2025, 3, 4, 22)), QStringLiteral("Tue, Mar 4"));
    EXPECT_EQ(formatClockTime(local(2025, 3, 4, 9, 5)), QStringLiteral("9:05 AM"));
    EXPECT_EQ(formatClockTime(local(2025, 3, 4, 17, 20).toUTC()), QStringLiteral("5:20 PM"));
}
