// A day's working-location and out-of-office markers: their icons, and the widget on screen in the light
// and the dark theme, where only working-location icons take a tap.
#include "app/core/database/theme_mode.h"
#include "app/core/meetings/day_marker.h"
#include "app/core/meetings/working_location.h"
#include "app/core/theme/icons.h"
#include "app/core/theme/theme.h"
#include "app/shared/widgets/tasks/day_marker_icons.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_support.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

DayMarker marker(MeetingEventType type, const QString& label, const std::optional<QString>& subtype,
                 const QString& id) {
    return DayMarker{type, label, subtype, id};
}

const char* const dayMarkerIconsHost = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Widgets

ApplicationWindow {
    width: 200
    height: 64
    visible: true
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    color: Theme.palette.background
    property alias icons: icons

    DayMarkerIcons {
        id: icons
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        size: 24
        acceptsTaps: true
        markers: [
            { eventType: "workingLocation", label: "Home", subtype: "homeOffice", meetingId: "home" },
            { eventType: "outOfOffice", label: "Vacation", meetingId: "away" },
            { eventType: "focusTime", label: "Not a marker", meetingId: "focus" }
        ]
    }
}
)";

} // namespace

TEST(DayMarker, IconsAndWorkingLocations) {
    struct Case {
        DayMarker marker;
        QString icon;
        std::optional<WorkingLocation> location;
        const char* label;
    };
    using Type = MeetingEventType;
    const Case cases[] = {
        {marker(Type::workingLocation, "Home", QStringLiteral("homeOffice"), "a"), Icons::workingFromHome(),
         WorkingLocation{WorkingLocationType::home, std::nullopt}, "Home"},
        {marker(Type::workingLocation, "HQ", QStringLiteral("officeLocation"), "b"),
         Icons::workingFromOffice(), WorkingLocation{WorkingLocationType::office, QStringLiteral("HQ")},
         "HQ"},
        {marker(Type::workingLocation, "", QStringLiteral("officeLocation"), "c"), Icons::workingFromOffice(),
         WorkingLocation{WorkingLocationType::office, QString()}, "Office"},
        {marker(Type::workingLocation, "", QStringLiteral("customLocation"), "d"), Icons::workingElsewhere(),
         WorkingLocation{WorkingLocationType::custom, QString()}, "Custom"},
        {marker(Type::workingLocation, "Somewhere", std::nullopt, "e"), Icons::workingFromOffice(),
         std::nullopt, nullptr},
        {marker(Type::outOfOffice, "Vacation", std::nullopt, "f"), Icons::outOfOffice(), std::nullopt,
         nullptr},
    };
    for (const Case& c : cases) {
        const std::string name = c.marker.meetingId.toStdString();
        EXPECT_EQ(c.marker.icon(), c.icon) << name;
        EXPECT_FALSE(c.marker.mirrorsInRightToLeft()) << name;
        const auto location = WorkingLocation::fromSubtype(c.marker.subtype, c.marker.label);
        EXPECT_EQ(location, c.location) << name;
        if (location) {
            EXPECT_EQ(workingLocationLabel(*location), c.label) << name;
        }
    }
    EXPECT_EQ(marker(Type::focusTime, "Focus", std::nullopt, "g").icon(), Icons::dayEvent());
    EXPECT_TRUE(marker(Type::focusTime, "Focus", std::nullopt, "g").mirrorsInRightToLeft());

    Meeting office;
    office.id = QStringLiteral("m1");
    office.title = QStringLiteral("HQ");
    office.eventType = Type::workingLocation;
    office.location = QStringLiteral("officeLocation");
    EXPECT_EQ(DayMarker::fromMeeting(office), marker(Type::workingLocation, "HQ", office.location, "m1"));
    office.eventType = Type::standard;
    EXPECT_FALSE(DayMarker::fromMeeting(office));
}

TEST(DayMarkerIconsModel, TakesMarkerValuesAndObjects) {
    DayMarkerIconsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const DayMarker away = marker(MeetingEventType::outOfOffice, "Vacation", std::nullopt, "away");
    model.setMarkers({QVariant::fromValue(away),
                      QVariantMap{{"eventType", "workingLocation"},
                                  {"label", "Home"},
                                  {"subtype", "homeOffice"},
                                  {"meetingId", "home"}},
                      QVariantMap{{"eventType", "standard"}, {"label", "Lunch"}}, QStringLiteral("junk")});
    ASSERT_EQ(model.count(), 2);
    EXPECT_EQ(model.dayMarkers().at(0), away);
    EXPECT_EQ(model.data(model.index(0), DayMarkerIconsModel::TappableRole), false);
    EXPECT_EQ(model.data(model.index(1), DayMarkerIconsModel::GlyphRole), Icons::workingFromHome());
    EXPECT_EQ(model.data(model.index(1), DayMarkerIconsModel::TappableRole), true);
    EXPECT_EQ(model.data(model.index(1), DayMarkerIconsModel::LabelRole), "Home");
}

TEST(DayMarkerIconsView, RendersLightAndDarkAndOnlyWorkingLocationsTakeTaps) {
    test::QmlWarnings warnings;
    {
        ProviderContainer container;
        QQmlEngine engine;
        QString error;
        std::unique_ptr<QQuickWindow> window =
            test::showQmlWindow(engine, container, dayMarkerIconsHost, &error);
        ASSERT_TRUE(window) << error.toStdString();
        Theme* theme = test::themeOf(engine);

        auto* icons = window->property("icons").value<QQuickItem*>();
        ASSERT_TRUE(icons);
        QSignalSpy taps(icons, SIGNAL(workingLocationTapped(QPointF)));
        const auto click = [&](const char* name) {
            QQuickItem* item = test::findVisibleItem(window.get(), QString::fromLatin1(name));
            if (!item) return false;
            const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
            test::drainEvents();
            return true;
        };
        EXPECT_FALSE(test::findVisibleItem(window.get(), QStringLiteral("day-marker-focus")));
        ASSERT_TRUE(click("day-marker-away"));
        EXPECT_EQ(taps.count(), 0) << "out-of-office icons do not react";
        ASSERT_TRUE(click("day-marker-home"));
        ASSERT_EQ(taps.count(), 1);
        QQuickItem* home = test::findVisibleItem(window.get(), QStringLiteral("day-marker-home"));
        const QPointF expected = home->mapToGlobal(QPointF(home->width() / 2, home->height() / 2));
        EXPECT_LE((taps.at(0).at(0).toPointF() - expected).manhattanLength(), 2.0)
            << "the tap's global position";

        theme->setMode(ThemeMode::light);
        test::drainEvents();
        EXPECT_TRUE(test::saveScreenshot(window.get(), QStringLiteral("day-marker-icons-light")));
        theme->setMode(ThemeMode::dark);
        test::drainEvents();
        EXPECT_TRUE(theme->isDark());
        EXPECT_TRUE(test::saveScreenshot(window.get(), QStringLiteral("day-marker-icons-dark")));

        icons->setProperty("acceptsTaps", false);
        ASSERT_TRUE(click("day-marker-home"));
        EXPECT_EQ(taps.count(), 1) << "without a tap handler nothing reacts";
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
