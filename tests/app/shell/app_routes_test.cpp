#include "app/core/router/router.h"
#include "app/shell/app_features.h"
#include "app/shell/app_provider_container.h"
#include "tests/support/test_support.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

struct RouteCase {
    const char* name;
    QString location;
    QString resolved;
    QString page;
    QVariantMap parameters;
};

std::shared_ptr<Router> freshRouter() {
    return std::make_shared<Router>(*appRouteTable(), initialLocation, std::make_shared<RootNavigator>());
}

} // namespace

TEST(AppRoutes, EveryRouteResolvesWithItsRedirects) {
    const auto p = [](std::initializer_list<std::pair<QString, QVariant>> values) {
        QVariantMap map;
        for (const auto& [key, value] : values)
            map.insert(key, value);
        return map;
    };
    const RouteCase cases[] = {
        {"today", "/today", "/today", "DayPlannerScreen", {}},
        {"week", "/week", "/week", "TasksScreen", p({{"schedule", "week"}})},
        {"month", "/month", "/month", "TasksScreen", p({{"schedule", "month"}})},
        {"projects", "/projects", "/projects", "ProjectsScreen", {}},
        {"project detail", "/projects/p-1", "/projects/p-1", "ProjectDetailScreen", p({{"id", "p-1"}})},
        {"notes", "/notes", "/notes", "NotesScreen", {}},
        {"note editor", "/notes/abc", "/notes/abc", "NoteEditorScreen", p({{"id", "abc"}})},
        {"note id is decoded", "/notes/a%20b", "/notes/a%20b", "NoteEditorScreen", p({{"id", "a b"}})},
        {"reading", "/reading", "/reading", "ReadLaterScreen", {}},
        {"report", "/report", "/plan-week", "WeeklyPlanningScreen", {}},
        {"report of no date", "/report/soon", "/plan-week", "WeeklyPlanningScreen", {}},
        {"report of a day that does not exist",
         "/report/2024-02-30",
         "/plan-week",
         "WeeklyPlanningScreen",
         {}},
        {"report of a Wednesday", "/report/2024-03-06", "/plan-week/2024-03-10", "WeeklyPlanningScreen",
         p({{"weekStart", "2024-03-10"}})},
        {"report of a Sunday", "/report/2024-03-03", "/plan-week/2024-03-10", "WeeklyPlanningScreen",
         p({{"weekStart", "2024-03-10"}})},
        {"report of a Saturday", "/report/2024-03-09", "/plan-week/2024-03-10", "WeeklyPlanningScreen",
         p({{"weekStart", "2024-03-10"}})},
        {"report across a year", "/report/2024-12-31", "/plan-week/2025-01-05", "WeeklyPlanningScreen",
         p({{"weekStart", "2025-01-05"}})},
        {"report of a basic-format date", "/report/20240306", "/plan-week/2024-03-10", "WeeklyPlanningScreen",
         p({{"weekStart", "2024-03-10"}})},
        {"report of a date and time", "/report/2024-03-06T18:30:00", "/plan-week/2024-03-10",
         "WeeklyPlanningScreen", p({{"weekStart", "2024-03-10"}})},
        {"report of an instant whose UTC date is in the next week", "/report/2024-03-09T22:00:00-05:00",
         "/plan-week/2024-03-17", "WeeklyPlanningScreen", p({{"weekStart", "2024-03-17"}})},
        {"replay", "/replay", "/replay", "DayReplayScreen", {}},
        {"replay of a day", "/replay/2024-03-05", "/replay/2024-03-05", "DayReplayScreen",
         p({{"day", "2024-03-05"}})},
        {"replay of no date keeps the page", "/replay/someday", "/replay/someday", "DayReplayScreen",
         p({{"day", "someday"}})},
        {"plan week", "/plan-week", "/plan-week", "WeeklyPlanningScreen", {}},
        {"plan a week", "/plan-week/2024-03-10", "/plan-week/2024-03-10", "WeeklyPlanningScreen",
         p({{"weekStart", "2024-03-10"}})},
        {"search", "/search", "/search", "SearchScreen", {}},
        {"trailing slash", "/notes/", "/notes", "NotesScreen", {}},
        {"query kept", "/search?q=x", "/search?q=x", "SearchScreen", {}},
        {"unknown", "/nowhere", "/today", "DayPlannerScreen", {}},
        {"root", "/", "/today", "DayPlannerScreen", {}},
        {"empty", "", "/today", "DayPlannerScreen", {}},
        {"too deep", "/notes/a/b", "/today", "DayPlannerScreen", {}},
        {"case matters", "/Today", "/today", "DayPlannerScreen", {}},
    };
    for (const auto& c : cases) {
        const auto r = freshRouter();
        r->go(c.location);
        EXPECT_EQ(r->location(), c.resolved) << c.name;
        EXPECT_EQ(r->page(), c.page) << c.name;
        EXPECT_EQ(r->parameters(), c.parameters) << c.name;
    }
}

TEST(AppRoutes, DatesInPathsAreReadFromTheRoute) {
    const auto r = freshRouter();
    r->go(QStringLiteral("/replay/2024-03-05T10:30"));
    EXPECT_EQ(r->dateParameter(QStringLiteral("day")), QStringLiteral("2024-03-05"));
    r->go(QStringLiteral("/replay/someday"));
    EXPECT_EQ(r->dateParameter(QStringLiteral("day")), QString());
    EXPECT_EQ(r->date(QStringLiteral("day")), std::nullopt);
}

TEST(AppRoutes, StartsOnTodayAndGoReplacesTheLocation) {
    const auto r = freshRouter();
    EXPECT_EQ(r->location(), QStringLiteral("/today"));
    EXPECT_EQ(r->title(), QStringLiteral("Today"));
    QSignalSpy changed(r.get(), &Router::locationChanged);
    r->go(QStringLiteral("/notes/abc"));
    r->go(QStringLiteral("/notes/abc"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(r->pattern(), QStringLiteral("/notes/:id"));
    r->go(QStringLiteral("/report"));
    EXPECT_EQ(r->location(), QStringLiteral("/plan-week"));
    EXPECT_EQ(changed.count(), 2);
}

TEST(AppRoutes, OneRouterLivesWhileWatchedWithTheContainersRootNavigator) {
    ProviderContainer container(shellOverrides());
    std::shared_ptr<Router> first;
    {
        Subscription watching = container.listen(routerProvider, [](const std::shared_ptr<Router>&) {});
        first = container.read(routerProvider);
        first->go(QStringLiteral("/week"));
        EXPECT_EQ(container.read(routerProvider), first);
        EXPECT_EQ(first->rootNavigator(), container.read(rootNavigatorKey).get());
    }
    test::drainEvents();
    EXPECT_FALSE(container.exists(routerProvider));
    EXPECT_EQ(container.read(routerProvider)->location(), QStringLiteral("/today"));
}
