#include "app/core/router/router.h"
#include "tests/support/test_support.h"

#include <QAbstractItemModelTester>
#include <QJSEngine>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;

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
}

TEST(Router, RedirectsThatGoRoundInCirclesLeadToTheFallback) {
    const RouteTable table({Route{QStringLiteral("/home"), QStringLiteral("Home"), {}, {}, {}, {}, {}},
                            Route{QStringLiteral("/a"),
                                  {},
                                  {},
                                  {},
                                  {},
                                  [](const RouteMatch&) { return QStringLiteral("/b"); },
                                  {}},
                            Route{QStringLiteral("/b"),
                                  {},
                                  {},
                                  {},
                                  {},
                                  [](const RouteMatch&) { return QStringLiteral("/a"); },
                                  {}}},
                           QStringLiteral("/home"));
    EXPECT_EQ(table.resolve(QStringLiteral("/a")).location, QStringLiteral("/home"));
    EXPECT_FALSE(table.match(QStringLiteral("/c")).has_value());
}

TEST(RootNavigator, DialogsOpenAboveEachOtherAndCompleteWithTheirResult) {
    RootNavigator navigator;
    QAbstractItemModelTester tester(&navigator, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::optional<QVariant> palette;
    std::optional<QVariant> prompt;
    // The lambdas outlive their coroutines, which reach the captures through them.
    const auto openPalette = [&]() -> QCoro::Task<void> {
        const QVariantMap properties{{QStringLiteral("mode"), 1}};
        const QmlComponentName dialog{QStringLiteral("Orvel.QuickCapture"),
                                      QStringLiteral("QuickCapturePalette")};
        palette = co_await navigator.show(dialog, properties);
    };
    const auto openPrompt = [&]() -> QCoro::Task<void> {
        const QmlComponentName dialog{QStringLiteral("Orvel.TimeTracking"), QStringLiteral("AwayPrompt")};
        prompt = co_await navigator.show(dialog);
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

TEST(RootNavigator, AResultMadeInJavaScriptArrivesAsAPlainMap) {
    RootNavigator navigator;
    QJSEngine engine;
    std::optional<QVariant> result;
    const auto open = [&]() -> QCoro::Task<void> {
        const QmlComponentName dialog{QStringLiteral("Orvel.Widgets"), QStringLiteral("WorkSessionEditor")};
        result = co_await navigator.show(dialog);
    };
    auto waiting = open();
    const QJSValue answer =
        engine.evaluate(QStringLiteral("({kind: 'timesUpdated', startedAt: new Date(0)})"));
    navigator.close(navigator.idOf(QStringLiteral("WorkSessionEditor")), QVariant::fromValue(answer));
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(result->toMap().value("kind"), "timesUpdated");
    EXPECT_EQ(result->toMap().value("startedAt").toDateTime(), QDateTime::fromMSecsSinceEpoch(0));
}

TEST(RootNavigator, DialogsStillOpenEndWithoutAResultWhenItGoes) {
    auto navigator = std::make_unique<RootNavigator>();
    std::optional<QVariant> result;
    const auto open = [&]() -> QCoro::Task<void> {
        const QmlComponentName dialog{QStringLiteral("Orvel.Nudges"), QStringLiteral("Nudge")};
        result = co_await navigator->show(dialog);
    };
    auto waiting = open();
    navigator.reset();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->isValid());
}
