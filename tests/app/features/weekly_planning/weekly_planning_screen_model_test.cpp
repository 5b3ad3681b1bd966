// The plan-the-week page's week: from the route's date, or the week to plan today, with the week before it
// for the report; it follows the route when only the date changes. Week labels across months and years.
#include "app/core/router/router.h"
#include "app/features/weekly_planning/weekly_planning_screen_model.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

std::shared_ptr<const RouteTable> planningRoutes() {
    return std::make_shared<const RouteTable>(
        std::vector<Route>{
            {.path = QStringLiteral("/plan-week"),
             .page = QStringLiteral("WeeklyPlanningScreen"),
             .children = {{.path = QStringLiteral(":weekStart"),
                           .page = QStringLiteral("WeeklyPlanningScreen")}}},
        },
        QStringLiteral("/plan-week"));
}

} // namespace

TEST(WeeklyPlanningScreenModel, WeekLabelNamesTheEndMonthOnlyWhenItDiffers) {
    ScopedTimeZone zone("America/New_York");
    const struct {
        QDateTime week;
        const char* label;
    } cases[] = {
        {local(2026, 1, 4), "Jan 4 – 10, 2026"},
        {local(2025, 12, 28), "Dec 28 – Jan 3, 2026"},
        {local(2026, 3, 29), "Mar 29 – Apr 4, 2026"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(planningWeekLabel(c.week), QString::fromUtf8(c.label)) << c.label;
}

TEST(WeeklyPlanningScreenModel, ShowsTheRoutesWeekAndReportsTheWeekBefore) {
    const struct {
        const char* zone;
        const char* route;
        QDate week;
        QDate reportWeek;
        const char* subtitle;
        const char* heading;
    } cases[] = {
        // Wednesday 11 March 2026: the week to plan is this one.
        {"America/New_York",
         "/plan-week",
         {2026, 3, 8},
         {2026, 3, 1},
         "Mar 8 – 14, 2026 · This week",
         "Last week, Mar 1 – 7, 2026"},
        {"America/New_York",
         "/plan-week/2026-03-19",
         {2026, 3, 15},
         {2026, 3, 8},
         "Mar 15 – 21, 2026 · Next week",
         "Last week, Mar 8 – 14, 2026"},
        // In Havana that Sunday began at 1:00, the clocks skipping midnight.
        {"America/Havana",
         "/plan-week/2026-03-10",
         {2026, 3, 8},
         {2026, 3, 1},
         "Mar 8 – 14, 2026 · This week",
         "Last week, Mar 1 – 7, 2026"},
    };
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        TestClock clock(local(2026, 3, 11, 10));
        ScopedClock installed(clock);
        ProviderContainer container({routeTableProvider.overrideWithValue(planningRoutes())});
        container.read(routerProvider)->go(QString::fromUtf8(c.route));
        WeeklyPlanningScreenModel model;
        model.attach(container);
        EXPECT_EQ(model.week(), c.week.startOfDay()) << c.route << " in " << c.zone;
        EXPECT_EQ(model.reportWeek(), c.reportWeek.startOfDay()) << c.route << " in " << c.zone;
        EXPECT_EQ(model.subtitle(), QString::fromUtf8(c.subtitle)) << c.route << " in " << c.zone;
        EXPECT_EQ(model.reportHeading(), QString::fromUtf8(c.heading)) << c.route << " in " << c.zone;
    }
}

TEST(WeeklyPlanningScreenModel, FollowsTheRouteToAnotherWeek) {
    ScopedTimeZone zone("America/New_York");
    TestClock clock(local(2026, 3, 11, 10));
    ScopedClock installed(clock);
    ProviderContainer container({routeTableProvider.overrideWithValue(planningRoutes())});
    container.read(routerProvider)->go("/plan-week/2026-03-11");
    WeeklyPlanningScreenModel model;
    model.attach(container);
    ASSERT_EQ(model.week(), local(2026, 3, 8));

    container.read(routerProvider)->go("/plan-week/2026-02-26");
    EXPECT_EQ(model.week(), local(2026, 2, 22));
    EXPECT_EQ(model.reportHeading(), "Last week, Feb 15 – 21, 2026");
    model.goToday();
    EXPECT_EQ(model.week(), local(2026, 3, 8));
    model.nextWeek();
    EXPECT_EQ(model.week(), local(2026, 3, 15));
}
