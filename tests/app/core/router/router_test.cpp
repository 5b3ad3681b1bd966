#include "app/core/router/router.h"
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
    return router(std::make_shared<RootNavigator>());
}

} // namespace

TEST(Router, EveryRouteResolvesWithItsRedirects) {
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

TEST(Router, DatesInPathsAreReadLeniently) {
    struct Case {
        const char* text;
        std::optional<QDate> date;
    };
    const Case cases[] = {
        {"2024-03-05", QDate(2024, 3, 5)},
        {"20240305", QDate(2024, 3, 5)},
        {"2024-03-05T10:30", QDate(2024, 3, 5)},
        {"2024-03-05 10:30:00Z", QDate(2024, 3, 5)},
        {"2024-03-05T10", QDate(2024, 3, 5)},
        {"2024-03-05T10:30:00.123456", QDate(2024, 3, 5)},
        {"2024-03-05T01:00:00+02:00", QDate(2024, 3, 4)},
        {"2024-03-05T23:00-0130", QDate(2024, 3, 6)},
        {"2024-02-29", QDate(2024, 2, 29)},
        {"", std::nullopt},
        {"2024-3-5", std::nullopt},
        {"2023-02-29", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-03-05T25:00", std::nullopt},
        {"2024-03-05T10:60", std::nullopt},
        {"2024-03-05x", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseLenientIsoDate(QString::fromUtf8(c.text)), c.date) << c.text;

    const auto r = freshRouter();
    r->go(QStringLiteral("/replay/2024-03-05T10:30"));
    EXPECT_EQ(r->dateParameter(QStringLiteral("day")), QStringLiteral("2024-03-05"));
    r->go(QStringLiteral("/replay/someday"));
    EXPECT_EQ(r->dateParameter(QStringLiteral("day")), QString());
    EXPECT_EQ(r->date(QStringLiteral("day")), std::nullopt);
}

TEST(Router, StartsOnTodayAndGoReplacesTheLocation) {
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

TEST(Router, RedirectsThatGoRoundInCirclesLeadToTheFallback) {
    const RouteTable table(
        {Route{QStringLiteral("/home"), QStringLiteral("Home"), {}, {}, {}, {}},
         Route{QStringLiteral("/a"), {}, {}, {}, [](const RouteMatch&) { return QStringLiteral("/b"); }, {}},
         Route{QStringLiteral("/b"), {}, {}, {}, [](const RouteMatch&) { return QStringLiteral("/a"); }, {}}},
        QStringLiteral("/home"));
    EXPECT_EQ(table.resolve(QStringLiteral("/a")).location, QStringLiteral("/home"));
    EXPECT_FALSE(table.match(QStringLiteral("/c")).has_value());
}

TEST(Router, OneRouterLivesWhileWatchedWithTheContainersRootNavigator) {
    ProviderContainer container;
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

TEST(RootNavigator, DialogsOpenAboveEachOtherAndCompleteWithTheirResult) {
    RootNavigator navigator;
    QAbstractItemModelTester tester(&navigator, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::optional<QVariant> palette;
    std::optional<QVariant> prompt;
    // The lambdas outlive their coroutines, which reach the captures through them.
    const auto openPalette = [&]() -> QCoro::Task<void> {
        const QVariantMap properties{{QStringLiteral("mode"), 1}};
        palette = co_await navigator.show(QStringLiteral("QuickCapturePalette"), properties);
    };
    const auto openPrompt = [&]() -> QCoro::Task<void> {
        prompt = co_await navigator.show(QStringLiteral("AwayPrompt"));
    };
    auto first = openPalette();
    auto second = openPrompt();
    EXPECT_EQ(navigator.openDialogs(), QStringList({"QuickCapturePalette", "AwayPrompt"}));
    EXPECT_EQ(navigator.data(navigator.index(0), RootNavigator::PropertiesRole).toMap().value("mode"), 1);

    navigator.close(navigator.idOf(QStringLiteral("AwayPrompt")), QStringLiteral("keep"));
    ASSERT_TRUE(prompt.has_value());
    EXPECT_EQ(*prompt, QVariant(QStringLiteral("keep")));
    EXPECT_FALSE(palette.has_value());
    navigator.close(12345); // unknown: ignored
    navigator.dismissAll();
    ASSERT_TRUE(palette.has_value());
    EXPECT_FALSE(palette->isValid());
    EXPECT_EQ(navigator.count(), 0);
}

TEST(RootNavigator, DialogsStillOpenEndWithoutAResultWhenItGoes) {
    auto navigator = std::make_unique<RootNavigator>();
    std::optional<QVariant> result;
    const auto open = [&]() -> QCoro::Task<void> {
        result = co_await navigator->show(QStringLiteral("Nudge"));
    };
    auto waiting = open();
    navigator.reset();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->isValid());
}
