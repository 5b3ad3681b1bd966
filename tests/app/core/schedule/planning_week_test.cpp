#include "app/core/router/week_routes.h"
#include "app/core/schedule/cal_date.h"
#include "app/core/schedule/planning_week.h"
#include "app/core/time/local_day.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

class PlanningWeekTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};
};

} // namespace

TEST_F(PlanningWeekTest, FridayAndSaturdayPlanTheComingWeek) {
    struct Case {
        const char* name;
        QDateTime date;
        QDateTime week;
    } cases[] = {
        {"Friday", local(2026, 1, 9, 17, 30), local(2026, 1, 11)},
        {"Saturday", local(2026, 1, 10, 23, 59), local(2026, 1, 11)},
        {"Sunday", local(2026, 1, 4), local(2026, 1, 4)},
        {"Thursday", local(2026, 1, 8, 12), local(2026, 1, 4)},
        // The Sunday after is the day the clocks go back: still its local midnight.
        {"Friday before the fall change", local(2026, 10, 30, 9), local(2026, 11, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(planningWeekFor(c.date), c.week) << c.name;
}

TEST_F(PlanningWeekTest, CarryOverStartsOnTheFirstWeekdayOfWhatRemains) {
    const QDateTime week = local(2026, 1, 4);
    struct Case {
        const char* name;
        QDateTime today;
        QDateTime from;
    } cases[] = {
        {"Saturday after the week", local(2026, 1, 10, 15), local(2026, 1, 12)},
        {"before the week", local(2026, 1, 1, 8), local(2026, 1, 5)},
        {"the week's Sunday", local(2026, 1, 4, 22), local(2026, 1, 5)},
        {"a weekday of the week", local(2026, 1, 7, 9), local(2026, 1, 7)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(carryOverFrom(week, c.today), c.from) << c.name;
}

TEST_F(PlanningWeekTest, WeekRoutesNameTheSundays) {
    EXPECT_EQ(planWeekRouteFor(QDate(2026, 1, 7)), QStringLiteral("/plan-week/2026-01-04"));
    // The report of a week is the first step of planning the next one.
    EXPECT_EQ(reportRouteForDate(QDate(2026, 1, 7)), QStringLiteral("/plan-week/2026-01-11"));
    EXPECT_EQ(reportRouteForDate(QDate(2026, 12, 31)), QStringLiteral("/plan-week/2027-01-03"));
}

TEST_F(PlanningWeekTest, WeeksStepByCalendarDaysAcrossDaylightSaving) {
    // 1 November 2026: New York falls back, so that week lasts 169 hours.
    EXPECT_EQ(addWeeks(local(2026, 11, 1), 1), local(2026, 11, 8));
    EXPECT_EQ(local(2026, 11, 1).secsTo(addWeeks(local(2026, 11, 1), 1)), 169 * 3600);
    EXPECT_EQ(addWeeks(local(2026, 11, 8), -1), local(2026, 11, 1));
    EXPECT_EQ(addWeeks(local(2026, 10, 25, 9, 30), 2), local(2026, 11, 8, 9, 30));
    // 8 March 2026: it springs forward.
    EXPECT_EQ(addWeeks(local(2026, 3, 1), 2), local(2026, 3, 15));
}

TEST(PlanningWeek, WeeksStartAtTheDayStartWhereMidnightIsSkipped) {
    // Havana springs forward at midnight on 8 March 2026 (that day starts at 01:00) and falls back from
    // 01:00 to 00:00 on 1 November 2026.
    test::ScopedTimeZone havana("America/Havana");
    const QDateTime march8 = localMidnight(QDate(2026, 3, 8));
    ASSERT_EQ(localTimeOfDay(march8), QTime(1, 0));
    EXPECT_EQ(addWeeks(localMidnight(QDate(2026, 3, 1)), 1), march8);
    EXPECT_EQ(planningWeekFor(local(2026, 3, 6, 10)), march8);
    EXPECT_EQ(carryOverFrom(march8, local(2026, 3, 7, 12)), localMidnight(QDate(2026, 3, 9)));
    EXPECT_EQ(addWeeks(localMidnight(QDate(2026, 10, 25)), 1), localMidnight(QDate(2026, 11, 1)));
    EXPECT_EQ(addWeeks(localMidnight(QDate(2026, 11, 1)), 1), localMidnight(QDate(2026, 11, 8)));
}
