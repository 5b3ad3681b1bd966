// The month view and the backlog in a window: real data from a temporary database, navigation and the
// list's scrolling, the week-report button, dragging between the backlog and the grid, and renders in
// both themes without a QML warning.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/day_plan/day_plan.h"
#include "app/core/router/route_table.h"
#include "app/core/router/router.h"
#include "app/core/router/week_routes.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const host = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Tasks

ApplicationWindow {
    width: 1320
    height: 860
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    property alias screen: screen

    TasksScreen {
        id: screen
        anchors.fill: parent
        view: "month"
    }
}
)";

class Proposes final : public DayPlanProposalSource {
public:
    std::vector<DayPlanProposal> next;
    QCoro::Task<std::vector<DayPlanProposal>> propose(DayLoad) override { co_return next; }
};

std::shared_ptr<const RouteTable> monthRoutes() {
    return std::make_shared<const RouteTable>(
        std::vector<Route>{{.path = QStringLiteral("/month"), .page = QStringLiteral("TasksScreen")},
                           {.path = QStringLiteral("/plan-week/:date"), .page = QStringLiteral("PlanWeek")}},
        QStringLiteral("/month"));
}

class MonthViewTest : public ScheduleDataTest {
protected:
    std::shared_ptr<Proposes> source_ = std::make_shared<Proposes>();
    QmlWarnings warnings;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;
    QString standup, review, backlogA, backlogB, suggested;

    void SetUp() override {
        // Wednesday 4 March 2026.
        clock_.set(local(2026, 3, 4, 10));
        makeContainer(
            {dayPlanProposalSourceProvider.overrideWithValue(std::shared_ptr<DayPlanProposalSource>(source_)),
             routeTableProvider.overrideWithValue(monthRoutes())});
        standup = addMeeting("Standup", local(2026, 3, 10, 9), local(2026, 3, 10, 9, 30));
        addMeeting("Design review", local(2026, 3, 10, 11), local(2026, 3, 10, 12));
        review = addTask("Review budget", local(2026, 3, 10), std::nullopt, 60);
        addTask("Send notes", local(2026, 3, 10));
        addTask("Draft plan", local(2026, 3, 12), std::nullopt, 120);
        backlogA = addTask("Write report", std::nullopt, local(2026, 3, 20), 90, TaskStatus::todo, 0);
        backlogB = addTask("Book travel", std::nullopt, std::nullopt, 30, TaskStatus::todo, 1);
        suggested = addTask("Tidy the inbox", std::nullopt, std::nullopt, std::nullopt, TaskStatus::todo, 2);
        source_->next = {{suggested}, {backlogB}};
        SettingsCompanion changes;
        changes.aiAssistEnabled = true;
        changes.aiDayPlanProposalsEnabled = true;
        await(c().read(settingsDaoProvider)->update(std::move(changes)));

        QString error;
        window = showQmlWindow(engine, c(), host, &error);
        ASSERT_TRUE(window) << error.toStdString();
        theme = themeOf(engine);
        settle();
    }

    void TearDown() override {
        drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
        if (window) window->grabWindow();
        window.reset();
        drainEvents();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }

    QQuickItem* find(const QString& name) { return findVisibleItem(window.get(), name); }
    QQuickItem* list() { return find(QStringLiteral("month-list")); }
    double offset() { return list()->property("offset").toDouble(); }
    QString title() { return find(QStringLiteral("calendar-title"))->property("text").toString(); }
    QPoint centreOf(QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void click(QQuickItem* item) { QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(item)); }
    // Neighbouring months show the same days as trailing or leading cells: look in March's own section.
    QQuickItem* inMarch(const QString& name) {
        auto* march = find(QStringLiteral("month-section-March 2026"));
        return march ? findVisibleItem(march, name) : nullptr;
    }
    QQuickItem* day(int d) {
        return inMarch(QStringLiteral("month-day-2026-03-%1").arg(d, 2, 10, QLatin1Char('0')));
    }

    void useTheme(ThemeMode mode) {
        await(c().read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }

    // Presses on `from`, moves to `to` in steps and lets go there.
    void dragFromTo(QQuickItem* from, const std::function<QPoint()>& to) {
        const QPoint start = centreOf(from);
        QTest::mousePress(window.get(), Qt::LeftButton, {}, start);
        for (int step = 1; step <= 14; ++step) {
            QTest::mouseMove(window.get(), start + (to() - start) * step / 14);
            QTest::qWait(10);
        }
        for (int i = 0; i < 3; ++i) {
            QTest::qWait(120);
            QTest::mouseMove(window.get(), to());
        }
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to());
    }
};

} // namespace

TEST_F(MonthViewTest, ShowsTheRealMonthAroundTheAnchorAndRendersInBothThemes) {
    ASSERT_TRUE(waitUntil([&] { return list() && offset() == 7440; }));
    EXPECT_EQ(title(), "March 2026");
    EXPECT_FALSE(find(QStringLiteral("calendar-title"))->property("truncated").toBool())
        << "the month's name has the room it needs";
    ASSERT_TRUE(waitUntil([&] { return inMarch("month-task-" + review) != nullptr; }));
    EXPECT_TRUE(inMarch("month-event-" + standup));
    auto* more = findVisibleItem(day(10), QStringLiteral("month-more"));
    ASSERT_TRUE(more);
    EXPECT_EQ(more->property("text").toString(), "+1 more");

    // Today's number in its filled circle; leading days of February in the faint fill.
    auto* today = findVisibleItem(day(4), QStringLiteral("day-number"));
    ASSERT_TRUE(today);
    EXPECT_EQ(today->property("color").value<QColor>(), QColor("#2D7DA0"));
    EXPECT_TRUE(findVisibleItem(day(4), QStringLiteral("selected-ring")));

    // The backlog beside the month, with the band above it.
    ASSERT_TRUE(
        waitUntil([&] { return find("backlog-row-" + backlogA) && find("day-plan-row-" + suggested); }));
    EXPECT_TRUE(find("day-plan-accept-" + backlogB));
    EXPECT_FALSE(find("day-plan-row-" + backlogA));

    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        saveScreenshot(window.get(), mode == ThemeMode::dark ? "month-wide-dark" : "month-wide-light");
    }
}

TEST_F(MonthViewTest, NavigationMovesTheAnchorAndScrollsHomeButScrollingDoesNot) {
    ASSERT_TRUE(waitUntil([&] { return list() && offset() == 7440; }));
    click(find("calendar-next"));
    EXPECT_EQ(title(), "April 2026");
    click(find("calendar-previous"));
    click(find("calendar-previous"));
    EXPECT_EQ(title(), "February 2026");
    ASSERT_TRUE(waitUntil([&] { return !list()->property("homing").toBool(); }, 2000));

    // Far away by hand: the title stays; Today animates back over 240 ms.
    list()->setProperty("contentY", list()->property("contentY").toDouble() + 3 * 620);
    drainEvents();
    EXPECT_DOUBLE_EQ(offset(), 7440 + 3 * 620);
    EXPECT_EQ(title(), "February 2026");
    click(find("calendar-today") ? find("calendar-today") : find("calendar-today-pill"));
    EXPECT_EQ(title(), "March 2026");
    ASSERT_TRUE(waitUntil([&] { return list()->property("homing").toBool(); }, 5000)) << "animated";
    ASSERT_TRUE(waitUntil([&] { return !list()->property("homing").toBool(); }, 5000));
    EXPECT_DOUBLE_EQ(offset(), 7440);
}

TEST_F(MonthViewTest, TheWeekReportButtonShowsWhileThePointerIsInTheRow) {
    // The shell keeps the router for the whole run.
    std::shared_ptr<Router> router;
    auto keepRouter = c().listen(routerProvider, [&](const std::shared_ptr<Router>& r) { router = r; },
                                 {.fireImmediately = true});
    ASSERT_TRUE(waitUntil([&] { return list() && offset() == 7440 && day(10); }));
    auto* cell = day(10);
    auto* week = cell->parentItem();
    while (week && !week->objectName().startsWith("month-week-"))
        week = week->parentItem();
    ASSERT_TRUE(week);
    EXPECT_FALSE(findVisibleItem(week, QStringLiteral("week-report")));
    QTest::mouseMove(window.get(), centreOf(cell) + QPoint(0, 200));
    QTest::qWait(50);
    QTest::mouseMove(window.get(), centreOf(cell));
    ASSERT_TRUE(waitUntil([&] { return findVisibleItem(week, QStringLiteral("week-report")) != nullptr; }));
    auto* button = findVisibleItem(week, QStringLiteral("week-report"));
    EXPECT_EQ(QQmlProperty::read(button, QStringLiteral("ToolTip.text"), qmlContext(button)).toString(),
              "Weekly report");
    saveScreenshot(window.get(), "month-hover-report");
    click(button);
    EXPECT_TRUE(waitUntil([&] { return router->location() == reportRouteForDate(QDate(2026, 3, 8)); }));
}

TEST_F(MonthViewTest, ABacklogRowDraggedOntoADaySchedulesItAndAChipAppears) {
    ASSERT_TRUE(waitUntil([&] { return find("backlog-row-" + backlogA) && day(17); }));
    dragFromTo(find("backlog-row-" + backlogA), [&] { return centreOf(day(17)); });
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return inMarch("month-task-" + backlogA) != nullptr;
    }));
    EXPECT_EQ(await(db().tasksDao().getTaskById(backlogA))->scheduledDate, local(2026, 3, 17));
    EXPECT_TRUE(waitUntil([&] { return find("backlog-row-" + backlogA) == nullptr; }));

    // And back: a chip dropped on the sidebar's heading goes back to the backlog.
    dragFromTo(inMarch("month-task-" + review), [&] { return centreOf(find("backlog-heading")); });
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return find("backlog-row-" + review) != nullptr;
    }));
    EXPECT_FALSE(await(db().tasksDao().getTaskById(review))->scheduledDate.has_value());
}

TEST_F(MonthViewTest, AChipDragsOnTheFirstMoveWithAFadedSourceAndACardAtTheGrabPoint) {
    ASSERT_TRUE(waitUntil([&] { return inMarch("month-task-" + review) != nullptr; }));
    auto* chip = inMarch("month-task-" + review);
    const QPoint start = centreOf(chip);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, start);
    QTest::mouseMove(window.get(), start + QPoint(3, 2));
    QTest::qWait(20);
    QTest::mouseMove(window.get(), start + QPoint(40, 30));
    QQuickItem* card = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (card = find("task-drag-feedback")) != nullptr; }, 1000));
    EXPECT_LE(card->width(), 220);
    EXPECT_TRUE(findVisibleItem(card, QStringLiteral("task-drag-dot")));
    auto* body = chip->findChild<QQuickItem*>(QStringLiteral("drag-source-body"));
    ASSERT_TRUE(body);
    EXPECT_DOUBLE_EQ(body->opacity(), 0.35);
    saveScreenshot(window.get(), "month-drag-card");
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, start + QPoint(40, 30));
    drainEvents();
}

TEST_F(MonthViewTest, DeletingABacklogRowAsksFirst) {
    ASSERT_TRUE(waitUntil([&] { return find("backlog-row-" + backlogA) != nullptr; }));
    QMetaObject::invokeMethod(find("backlog-row-" + backlogA), "deleteTask");
    QQuickItem* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = find("confirm-delete-cancel")) != nullptr; }));
    click(dialog);
    QTest::qWait(300);
    settle();
    EXPECT_TRUE(await(db().tasksDao().getTaskById(backlogA)).has_value());

    QMetaObject::invokeMethod(find("backlog-row-" + backlogA), "deleteTask");
    ASSERT_TRUE(waitUntil([&] { return find("confirm-delete-cancel") != nullptr; }));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QTest::qWait(300);
    settle();
    EXPECT_TRUE(await(db().tasksDao().getTaskById(backlogA)).has_value());

    QMetaObject::invokeMethod(find("backlog-row-" + backlogA), "deleteTask");
    ASSERT_TRUE(waitUntil([&] { return find("confirm-delete-delete") != nullptr; }));
    click(find("confirm-delete-delete"));
    EXPECT_TRUE(waitUntil([&] {
        settle();
        return !await(db().tasksDao().getTaskById(backlogA)).has_value();
    }));
}

TEST_F(MonthViewTest, NarrowTheBacklogIsBehindTheToggle) {
    window->resize(900, 760);
    ASSERT_TRUE(waitUntil([&] { return find("toggle-backlog") != nullptr; }));
    EXPECT_FALSE(find("backlog-beside"));
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        saveScreenshot(window.get(), mode == ThemeMode::dark ? "month-narrow-dark" : "month-narrow-light");
    }
}
