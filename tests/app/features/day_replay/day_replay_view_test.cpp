// The replay screen on screen: a full day and each empty state in both themes and two widths, with no
// QML warning, and the project bars drawn to scale. With ORVEL_SCREENSHOT_DIR set it saves what it drew.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/router/router.h"
#include "app/core/theme/theme.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"
#include "tests/app/features/day_replay/replay_day_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const host = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.DayReplay

ApplicationWindow {
    width: 1280
    height: 900
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background

    DayReplayScreen {
        anchors.fill: parent
    }
}
)";

std::shared_ptr<const RouteTable> dayReplayViewReplayRoutes() {
    return std::make_shared<const RouteTable>(
        std::vector<Route>{
            {.path = QStringLiteral("/replay"),
             .page = QStringLiteral("DayReplayScreen"),
             .children = {{.path = QStringLiteral(":day"), .page = QStringLiteral("DayReplayScreen")}}},
        },
        QStringLiteral("/replay"));
}

// The clock stands at Tuesday 4 March 2025, 10:00 in New York.
class DayReplayView : public ScheduleDataTest {
protected:
    QmlWarnings warnings_;
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;

    void SetUp() override {
        makeContainer({routeTableProvider.overrideWithValue(dayReplayViewReplayRoutes())});
    }
    void TearDown() override {
        window_.reset();
        drainEvents();
        EXPECT_TRUE(warnings_.messages().isEmpty()) << warnings_.messages().join(u'\n').toStdString();
    }

    void show(const QString& location) {
        c().read(routerProvider)->go(location);
        QString error;
        window_ = showQmlWindow(engine_, c(), host, &error);
        ASSERT_TRUE(window_) << error.toStdString();
        settle();
        window_->grabWindow();
        drainEvents();
    }
    QString textOf(const QString& name) const {
        QQuickItem* item = findVisibleItem(window_.get(), name);
        return item ? item->property("text").toString() : QString();
    }
    // Light and dark at 1280 and 500 wide, saved under the name.
    void renderEveryWay(const QString& name) {
        Theme* theme = themeOf(engine_);
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            await(c().read(settingsDaoProvider)->setThemeMode(mode));
            ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
            for (const int width : {1280, 500}) {
                window_->resize(width, 900);
                drainEvents();
                window_->grabWindow();
                EXPECT_TRUE(
                    saveScreenshot(window_.get(), QStringLiteral("day_replay_%1_%2_%3")
                                                      .arg(name, mode == ThemeMode::dark ? "dark" : "light")
                                                      .arg(width)));
            }
        }
    }
    // The drawn length of a bar: the pixels along its middle row nearer its colour than its track's.
    int barLength(QQuickItem* bar, const QColor& color) {
        const QImage image = window_->grabWindow();
        const qreal dpr = window_->effectiveDevicePixelRatio();
        const QColor track = bar->property("trackColor").value<QColor>();
        const auto distance = [](const QColor& a, const QColor& b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
        };
        const QPointF origin = bar->mapToScene(QPointF(0, bar->height() / 2));
        int length = 0;
        for (int x = 0; x < int(bar->width() * dpr); ++x) {
            const QColor pixel = image.pixelColor(int(origin.x() * dpr) + x, int(origin.y() * dpr));
            if (distance(pixel, color) < distance(pixel, track)) ++length;
        }
        return int(std::lround(length / dpr));
    }
};

} // namespace

TEST_F(DayReplayView, AFullDayShowsEverySectionAndBarsToScale) {
    // Website: the meeting's hour and 2 hours of entries; Docs: 1 hour.
    writeReplayDay(db(), local(2025, 3, 3));
    show(QStringLiteral("/replay/2025-03-03"));
    EXPECT_EQ(textOf(QStringLiteral("calendar-title")), QStringLiteral("Yesterday"));
    EXPECT_EQ(textOf(QStringLiteral("replay-headline")), QStringLiteral("A full day of focus."));
    EXPECT_EQ(textOf(QStringLiteral("replay-meeting-subtitle")),
              QStringLiteral("10:00 AM – 11:00 AM · Website"));
    EXPECT_EQ(textOf(QStringLiteral("replay-completed-header")), QStringLiteral("1 COMPLETED"));
    EXPECT_EQ(textOf(QStringLiteral("replay-carried-header")), QStringLiteral("1 CARRYING OVER"));
    EXPECT_EQ(textOf(QStringLiteral("replay-agent-subtitle")),
              QStringLiteral("Build bot · working · Running tests"));
    EXPECT_EQ(textOf(QStringLiteral("replay-note-badge")), QStringLiteral("Created"));
    renderEveryWay(QStringLiteral("full"));

    // Website's 3 hours draw three times as long as Docs' one.
    window_->resize(1280, 900);
    drainEvents();
    std::vector<QQuickItem*> bars;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->isVisible() && item->objectName() == QStringLiteral("replay-project-bar"))
            bars.push_back(item);
        for (QQuickItem* child : item->childItems())
            collect(child);
    };
    collect(window_->contentItem());
    ASSERT_EQ(bars.size(), 2u);
    std::sort(bars.begin(), bars.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    });
    const int website = barLength(bars[0], QColor(QStringLiteral("#2D7DA0")));
    const int docs = barLength(bars[1], QColor(QStringLiteral("#C2410C")));
    EXPECT_NEAR(website, int(bars[0]->width()), 1);
    EXPECT_NEAR(website, 3 * docs, 3); // Docs' bar within a pixel of a third
}

TEST_F(DayReplayView, EachEmptyStateReadsAsItShould) {
    show(QStringLiteral("/replay"));
    EXPECT_EQ(textOf(QStringLiteral("replay-empty-heading")), QStringLiteral("The day is still young"));
    renderEveryWay(QStringLiteral("young"));

    window_.reset();
    show(QStringLiteral("/replay/2025-03-01"));
    EXPECT_EQ(textOf(QStringLiteral("replay-empty-heading")), QStringLiteral("A quiet day"));
    EXPECT_EQ(textOf(QStringLiteral("replay-empty-body")),
              QStringLiteral("Nothing was recorded on this day."));
    renderEveryWay(QStringLiteral("quiet"));

    addMeeting(QStringLiteral(" "), local(2025, 2, 28), local(2025, 3, 1), [](MeetingsCompanion& m) {
        m.isAllDay = true;
        m.eventType = MeetingEventType::outOfOffice;
    });
    window_.reset();
    show(QStringLiteral("/replay/2025-02-28"));
    EXPECT_EQ(textOf(QStringLiteral("replay-empty-heading")), QStringLiteral("Out of office"));
    EXPECT_EQ(textOf(QStringLiteral("replay-empty-body")), QStringLiteral("Away"));
    renderEveryWay(QStringLiteral("away"));
}
