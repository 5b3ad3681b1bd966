// What a feature adds to the shell and to other features' screens: the pieces of a slot stand where the
// slot stands, in order, with its context; and a feature the app does not ship (the fixture) is taken up
// by the shell with its page, settings pane, Today card, hot key and service.
#include "app/core/feature/feature_slots.h"
#include "app/core/router/router.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/shared/widgets/layout/feature_slot.h"
#include "app/shell/app_features.h"
#include "app/shell/app_provider_container.h"
#include "tests/app/shell/fixture_feature/fixture_feature.h"
#include "tests/support/app_window.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"
#include "tests/support/timer_fixture.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

FeatureList featuresWithFixture() {
    FeatureList features = appFeatures();
    features.push_back(fixtureFeature());
    return features;
}

std::vector<Override> withFixture(const QTemporaryDir& dir) {
    std::vector<Override> overrides{appDataDirectoryProvider.overrideWithValue(dir.path())};
    for (auto& o : shellOverrides(featuresWithFixture()))
        overrides.push_back(std::move(o));
    return overrides;
}

// The item of that name in the visual tree, shown or not.
QQuickItem* featureSlotsFindItem(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = featureSlotsFindItem(child, name)) return found;
    return nullptr;
}

QStringList objectNames(const QList<QQuickItem*>& items) {
    QStringList names;
    for (const QQuickItem* item : items)
        names << item->objectName();
    return names;
}

const char* slotWindowQml = R"(
import QtQuick
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

Window {
    visible: true
    width: 400
    height: 300
    property string day: "2026-03-10"
    property alias cards: cards
    property alias empty: empty

    ColumnLayout {
        objectName: "column"
        anchors.fill: parent
        spacing: 6

        Item { objectName: "before"; implicitHeight: 10; Layout.fillWidth: true }
        FeatureSlot { id: cards; name: "today.cards"; context: ({ "day": day, "noSuchProperty": 1 }) }
        FeatureSlot { id: empty; name: "nothing.here" }
        Item { objectName: "after"; implicitHeight: 10; Layout.fillWidth: true }
        // Takes the rest, so the rows above stand at their own heights.
        Item { Layout.fillHeight: true }
    }
}
)";

} // namespace

TEST(FeatureSlots, PiecesStandWhereTheSlotStandsInOrderAndFollowItsContext) {
    // The window's day, so cards that come and go with the time of day or week stay hidden.
    TestClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    ScopedClock useClock(clock);
    QmlWarnings warnings;
    QTemporaryDir dir(scratchTemplate());
    ProviderContainer container(withFixture(dir));
    {
        QQmlEngine engine;
        QString error;
        auto window = showQmlWindow(engine, container, slotWindowQml, &error);
        ASSERT_TRUE(window) << error.toStdString();
        auto* cards = qobject_cast<FeatureSlot*>(window->property("cards").value<QObject*>());
        auto* empty = qobject_cast<FeatureSlot*>(window->property("empty").value<QObject*>());
        ASSERT_TRUE(cards && empty);

        // The app's own cards first (briefing, then the plan-week prompt), the fixture's after them.
        EXPECT_EQ(objectNames(cards->pieces()),
                  QStringList({"morning-briefing-card", "plan-week-prompt-card", "fixture-today-card"}));
        EXPECT_EQ(empty->count(), 0);
        auto* column = featureSlotsFindItem(window->contentItem(), QStringLiteral("column"));
        ASSERT_TRUE(column);
        QStringList order;
        for (const QQuickItem* child : column->childItems())
            if (!child->objectName().isEmpty()) order << child->objectName();
        EXPECT_EQ(order, QStringList({"before", "morning-briefing-card", "plan-week-prompt-card",
                                      "fixture-today-card", "after"}));

        // Hidden pieces and the slots themselves take no room, not even the layout's spacing. On fresh data
        // the briefing has nothing to say, and the plan-week prompt shows once the settings are read (no
        // week planned yet): wait for that, or the layout is checked before it.
        QQuickItem* briefing = cards->pieces().at(0);
        QQuickItem* prompt = cards->pieces().at(1);
        ASSERT_TRUE(waitUntil([&] { return prompt->isVisible(); }));
        drainEvents();
        column->ensurePolished();
        EXPECT_FALSE(briefing->isVisible());
        QQuickItem* card = cards->pieces().last();
        EXPECT_EQ(featureSlotsFindItem(column, QStringLiteral("before"))->y(), 0);
        EXPECT_EQ(prompt->y(), 10 + 6);
        EXPECT_EQ(card->y(), prompt->y() + prompt->height() + 6);
        EXPECT_EQ(card->width(), 400);
        auto* after = featureSlotsFindItem(window->contentItem(), QStringLiteral("after"));
        EXPECT_EQ(after->y(), card->y() + card->height() + 6);

        // The context reaches the pieces that have its entries, now and on every change.
        EXPECT_EQ(card->property("day").toString(), QStringLiteral("2026-03-10"));
        window->setProperty("day", QStringLiteral("2026-03-11"));
        EXPECT_EQ(card->property("day").toString(), QStringLiteral("2026-03-11"));
    }
    awaitTimerRestored(container);
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST(FeatureSlots, AContainerWithoutFeaturesFillsNoSlot) {
    ProviderContainer container;
    EXPECT_TRUE(container.read(featureSlotsProvider)->components(QStringLiteral("today.cards")).empty());
    const FeatureSlots registry(featuresWithFixture());
    EXPECT_EQ(registry.components(QStringLiteral("meeting-editor.sections")),
              std::vector<QmlComponentName>(
                  {{QStringLiteral("Orvel.MeetingRecording"), QStringLiteral("MeetingRecordingControl")}}));
}

TEST(FixtureFeature, EveryKindOfContributionIsTakenUpByTheShell) {
    fixtureFeatureLog().clear();
    const FeatureList features = featuresWithFixture();
    ProviderContainer container;

    const RouteMatch page = routeTableOf(features)->resolve(QStringLiteral("/fixture"));
    EXPECT_EQ(page.page, QStringLiteral("FixtureScreen"));
    EXPECT_FALSE(QmlComponentName({page.module, page.page}).url().isEmpty());

    const auto panes = settingsPanesOf(features);
    ASSERT_EQ(panes.back().name, QStringLiteral("fixture"));
    EXPECT_FALSE(panes.back().component.url().isEmpty());

    const auto hotKeys = hotKeysOf(features);
    ASSERT_EQ(hotKeys.size(), hotKeysOf(appFeatures()).size() + 1);
    EXPECT_EQ(hotKeys.back().defaultChord, QStringLiteral("Ctrl+Alt+F"));
    hotKeys.back().run(container);

    // Services start in feature order within their phase: the fixture's after the app's own.
    const auto services = servicesOf(features, StartPhase::services);
    EXPECT_EQ(services.back().name, QStringLiteral("fixtureService"));
    EXPECT_EQ(services[services.size() - 2].name, QStringLiteral("recurringTaskSweep"));
    EXPECT_TRUE(servicesOf({fixtureFeature()}, StartPhase::database).empty());
    services.back().start(container);

    // Steps before the database: the backup's unfinished restore first, the fixture's after the app's.
    const auto steps = beforeDatabaseStepsOf(features);
    ASSERT_EQ(steps.size(), beforeDatabaseStepsOf(appFeatures()).size() + 1);
    EXPECT_EQ(steps.front().name, QStringLiteral("finishBackupWork"));
    EXPECT_EQ(steps.back().name, QStringLiteral("fixtureBeforeDatabase"));
    test::await(steps.back().run(container));
    EXPECT_EQ(fixtureFeatureLog(), QStringList({"hot key", "service started", "before database"}));
}

TEST(FixtureFeature, TheRunningAppShowsItsTodayCardAndItsPage) {
    QmlWarnings warnings;
    QTemporaryDir dir(scratchTemplate());
    ProviderContainer container(withFixture(dir));
    {
        QQmlEngine engine;
        QString error;
        auto window = showAppWindow(engine, container, QSize(1280, 800), &error);
        ASSERT_TRUE(window) << error.toStdString();
        ASSERT_TRUE(
            waitUntil([&] { return findVisibleItem(window.get(), QStringLiteral("day-planner-screen")); }));
        EXPECT_TRUE(
            waitUntil([&] { return findVisibleItem(window.get(), QStringLiteral("fixture-today-card")); }));
        // The app's own cards are there too, through the same slot (they have nothing to show yet).
        EXPECT_TRUE(featureSlotsFindItem(window->contentItem(), QStringLiteral("morning-briefing-card")));
        EXPECT_TRUE(featureSlotsFindItem(window->contentItem(), QStringLiteral("plan-week-prompt-card")));
        EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral("today-with-fixture-card")));

        // The narrow layout has the slot too, in its one scrolling column.
        window->resize(520, 800);
        EXPECT_TRUE(waitUntil([&] { return findVisibleItem(window.get(), QStringLiteral("today-narrow")); }));
        EXPECT_TRUE(
            waitUntil([&] { return findVisibleItem(window.get(), QStringLiteral("fixture-today-card")); }));
        EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral("today-with-fixture-card-narrow")));

        container.read(routerProvider)->go(QStringLiteral("/fixture"));
        EXPECT_TRUE(
            waitUntil([&] { return findVisibleItem(window.get(), QStringLiteral("fixture-screen")); }));
        closeAppWindow(window);
        drainEvents();
    }
    awaitTimerRestored(container);
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
