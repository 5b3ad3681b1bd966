// The planner and Today's prompt card on screen, in New York on Monday 5 January 2026: every step in both
// themes at 1100 and 700 wide without a QML warning, the rows' buttons, menus, dialogs and a drag reaching
// their writes, and the card's Start and Skip. With ORVEL_SCREENSHOT_DIR set it saves what it drew.
#include "app/core/theme/theme.h"
#include "tests/app/features/weekly_planning/plan_week_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"

#include <QFont>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const screenHost = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel.WeeklyPlanning

ApplicationWindow {
    id: root

    property RootNavigator navigator
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background

    WeeklyPlanningScreen {
        anchors.fill: parent
    }

    RootDialogHost {
        anchors.fill: parent
        navigator: root.navigator
    }
}
)";

const char* const cardHost = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.WeeklyPlanning

ApplicationWindow {
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background

    SnackBarMessenger {
        id: messenger
    }

    ColumnLayout {
        x: 12
        y: 12
        width: parent.width - 24

        PlanWeekPromptCard {
            messenger: messenger
        }
    }

    SnackBarHost {
        messenger: messenger
    }
}
)";

struct Week {
    QString website, login, older, small, medium, shipped;
};

class PlanWeekView : public PlanWeekTest {
protected:
    QmlWarnings warnings_;
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    Week week_;

    void TearDown() override {
        navigator().dismissAll();
        drainEvents();
        if (window_) window_->grabWindow();
        window_.reset();
        drainEvents();
        EXPECT_TRUE(warnings_.messages().isEmpty()) << warnings_.messages().join(u'\n').toStdString();
    }

    // Last week's finished and slipped work, an older open task, the backlog and this week's tasks.
    void writeWeek() {
        week_.website = addProject("Website", "#3366CC");
        addDoneTask("Ship release", local(2025, 12, 29, 15), week_.website, local(2025, 12, 29));
        addDoneTask("Write notes", local(2025, 12, 30, 11));
        week_.login = addTask("Fix login", local(2025, 12, 31));
        setProject(week_.login, week_.website);
        week_.older = addTask("Renew the certificate before it runs out", local(2025, 12, 20));
        addEntry(week_.login, local(2025, 12, 30, 9), local(2025, 12, 30, 12, 15));
        week_.small = addTask("Answer Dana", std::nullopt, std::nullopt, 45);
        week_.medium = addTask("Draft the roadmap", std::nullopt, std::nullopt, 90);
        addTask("Clean up the wiki", std::nullopt, std::nullopt, 120);
        week_.shipped = addDoneTask("Release notes", local(2026, 1, 5, 9), week_.website, local(2026, 1, 5));
        addTask("Plan the offsite", local(2026, 1, 7), std::nullopt, 600);
        addMeeting("Design review", local(2026, 1, 6, 10), local(2026, 1, 6, 11, 30));
    }

    void showScreen(const QString& route = QStringLiteral("/plan-week"), QSize size = {1100, 820}) {
        router().go(route);
        QString error;
        window_ = showQmlWindow(engine_, c(), screenHost, &error, size,
                                {{"navigator", QVariant::fromValue(&navigator())}});
        ASSERT_TRUE(window_) << error.toStdString();
        ASSERT_TRUE(waitUntil([&] { return find("plan-week-step-title"); }));
        settle();
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window_.get(), name); }
    QString textOf(const QString& name) const {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    void click(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return find(name) && find(name)->isEnabled(); })) << name.toStdString();
        clickCentre(window_.get(), find(name));
        drainEvents();
    }
    void useTheme(ThemeMode mode) {
        await(c().read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return themeOf(engine_)->themeMode() == mode; }));
        drainEvents();
    }
    void screenshot(const QString& name) {
        window_->grabWindow();
        EXPECT_TRUE(saveScreenshot(window_.get(), name));
    }
    static QPoint centreOf(QQuickItem* item) {
        return item->mapToScene({item->width() / 2, item->height() / 2}).toPoint();
    }
    // Presses on `from`, moves to `to` in steps and lets go there.
    void drag(QQuickItem* from, QQuickItem* to) {
        const QPoint start = centreOf(from);
        const QPoint end = centreOf(to);
        QTest::mousePress(window_.get(), Qt::LeftButton, {}, start);
        for (int step = 1; step <= 14; ++step) {
            QTest::mouseMove(window_.get(), start + (end - start) * step / 14);
            QTest::qWait(10);
        }
        for (int i = 0; i < 3; ++i) {
            QTest::qWait(60);
            QTest::mouseMove(window_.get(), end);
        }
        QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, end);
        // The hand moves on: left resting on a day's capacity bar, the pointer would open its tooltip
        // just as the step it belongs to goes.
        QTest::mouseMove(window_.get(), QPoint(1, 1));
        drainEvents();
    }
    bool rightEdgeWithin(const QString& name) {
        QQuickItem* item = find(name);
        return item && item->mapToScene({item->width(), 0}).x() <= window_->width();
    }
};

} // namespace

TEST_F(PlanWeekView, EveryStepDrawsInBothThemesAtBothWidths) {
    writeWeek();
    ASSERT_NO_FATAL_FAILURE(showScreen());
    EXPECT_EQ(textOf("calendar-subtitle"), "Jan 4 – 10, 2026 · This week");

    const char* const keys[] = {"replay", "carryOver", "capacity", "backlog", "intention"};
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        ASSERT_NO_FATAL_FAILURE(useTheme(mode));
        for (const int width : {1100, 700}) {
            window_->resize(width, 820);
            drainEvents();
            for (int step = 0; step < 5; ++step) {
                click(QStringLiteral("plan-week-step-") + keys[step]);
                settle();
                const std::string at = std::string(keys[step]) + " at " + std::to_string(width);
                EXPECT_EQ(textOf("plan-week-step-counter"), QStringLiteral("Step %1 of 5").arg(step + 1))
                    << at;
                EXPECT_EQ(find("plan-week-back")->isEnabled(), step > 0) << at;
                EXPECT_EQ(find("plan-week-next") != nullptr, step < 4) << at;
                EXPECT_EQ(find("plan-week-finish") != nullptr, step == 4) << at;
                for (const QString& key :
                     {QStringLiteral("plan-week-next"), QStringLiteral("plan-week-finish"),
                      "carry-delete-" + week_.login, "backlog-schedule-" + week_.small})
                    if (find(key)) {
                        EXPECT_TRUE(rightEdgeWithin(key)) << key.toStdString() << " " << at;
                    }
                screenshot(QStringLiteral("plan_week_%1_%2_%3")
                               .arg(mode == ThemeMode::dark ? "dark" : "light")
                               .arg(width)
                               .arg(step + 1));
            }
            // The backlog stands beside the days only where there is room for both.
            click("plan-week-step-backlog");
            QQuickItem* backlog = find("plan-week-backlog");
            QQuickItem* days = find("plan-week-days");
            ASSERT_TRUE(backlog && days);
            const QPointF b = backlog->mapToScene({0, 0});
            const QPointF d = days->mapToScene({0, 0});
            if (width >= 1100)
                EXPECT_TRUE(d.x() > b.x() && qAbs(d.y() - b.y()) < 1) << "beside at " << width;
            else
                EXPECT_TRUE(d.y() > b.y() + backlog->height() - 1 && qAbs(d.x() - b.x()) < 1)
                    << "stacked at " << width;
        }
    }
}

TEST_F(PlanWeekView, EachStepShowsWhatTheWeekHolds) {
    writeWeek();
    ASSERT_NO_FATAL_FAILURE(showScreen());
    EXPECT_EQ(textOf("plan-week-step-title"), "Last week, Dec 28 – Jan 3, 2026");
    ASSERT_TRUE(waitUntil([&] { return textOf("plan-week-step-subtitle").endsWith("recorded"); }));
    EXPECT_EQ(textOf("plan-week-step-subtitle"), "2 finished · 1 slipped · 3h 15m recorded");
    EXPECT_TRUE(find("weekly-report-view"));
    EXPECT_TRUE(showsText(find("plan-week-slipped-" + week_.login), "Planned Wed, Dec 31"));
    ASSERT_TRUE(waitUntil([&] { return find("plan-week-draft-status"); }));
    EXPECT_TRUE(showsText(find("plan-week-draft-status"), "Draft status"));

    click("plan-week-next");
    EXPECT_TRUE(showsText(find("carry-all"), "Move all to Mon, Jan 5"));
    EXPECT_TRUE(showsText(find("plan-week-carry-" + week_.older), "From Sat, Dec 20"));

    click("plan-week-next");
    EXPECT_TRUE(showsText(find("plan-week-capacity-0"), "Gone"));
    EXPECT_FALSE(findVisibleItem(find("plan-week-capacity-0"), "plan-week-capacity-bar"));
    EXPECT_TRUE(findVisibleItem(find("plan-week-capacity-1"), "plan-week-capacity-bar")) << "today has a bar";
    EXPECT_TRUE(showsText(find("plan-week-capacity-2"), "1h 30m meetings"));
    EXPECT_DOUBLE_EQ(find("plan-week-capacity-0")->opacity(), 0.55) << "Sunday is gone";
    EXPECT_DOUBLE_EQ(find("plan-week-capacity-3")->opacity(), 1.0);
    EXPECT_DOUBLE_EQ(find("plan-week-capacity-6")->opacity(), 0.55) << "Saturday is a weekend day";

    click("plan-week-next");
    EXPECT_TRUE(showsText(find("plan-week-backlog-" + week_.small), "45m"));
    EXPECT_TRUE(showsText(find("plan-week-backlog-" + week_.medium), "1h 30m"));
    QQuickItem* chip = find("plan-week-chip-" + week_.shipped);
    ASSERT_TRUE(chip);
    QQuickItem* chipLabel = chip->childItems().value(0);
    ASSERT_TRUE(chipLabel);
    EXPECT_TRUE(chipLabel->property("font").value<QFont>().strikeOut()) << "a done task is struck through";
    EXPECT_DOUBLE_EQ(find("plan-week-day-0")->opacity(), 0.55);
    EXPECT_DOUBLE_EQ(find("plan-week-day-1")->opacity(), 1.0);

    click("plan-week-next");
    EXPECT_TRUE(find("plan-week-intention"));
    EXPECT_FALSE(find("plan-week-open-note")) << "no note for this week yet";
}

TEST_F(PlanWeekView, TheRowsMenusDialogsAndADragReachTheirWrites) {
    writeWeek();
    ASSERT_NO_FATAL_FAILURE(showScreen());
    click("plan-week-step-carryOver");

    // The day menu offers the days ahead; Wednesday is the third.
    click("carry-day-" + week_.login);
    ASSERT_TRUE(waitUntil([&] { return find("plan-week-day-choice-5"); }));
    EXPECT_FALSE(find("plan-week-day-choice-6"));
    EXPECT_EQ(textOf("plan-week-day-choice-2"), "Wed, Jan 7");
    screenshot(QStringLiteral("plan_week_day_menu"));
    click("plan-week-day-choice-2");
    ASSERT_TRUE(waitUntil([&] { return task(week_.login).scheduledDate == local(2026, 1, 7); }));
    settle();

    // Waiting: typed, trimmed, sent with Enter.
    click("carry-waiting-" + week_.older);
    ASSERT_TRUE(waitUntil([&] { return find("waiting-on-field"); }));
    EXPECT_EQ(find("waiting-on-field")->property("placeholderText").toString(),
              "Who or what \"Renew the certificate before it runs out\" waits on");
    QTest::qWait(300);
    screenshot(QStringLiteral("plan_week_waiting_dialog"));
    for (const char ch : std::string("  Dana "))
        QTest::keyClick(window_.get(), ch);
    QTest::keyClick(window_.get(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return task(week_.older).status == TaskStatus::waiting; }));
    EXPECT_EQ(task(week_.older).waitingOn, "Dana");
    settle();

    // Back to carrying the older task over, then deleting it after the question.
    await(db().tasksDao().setScheduledDate(week_.older, local(2025, 12, 20)));
    TasksCompanion open;
    open.id = week_.older;
    open.status = TaskStatus::todo;
    await(db().tasksDao().updateTask(open));
    settle();
    click("carry-delete-" + week_.older);
    ASSERT_TRUE(waitUntil([&] { return find("delete-task-text"); }));
    EXPECT_EQ(textOf("delete-task-text"),
              "\"Renew the certificate before it runs out\" will be permanently removed.");
    QTest::qWait(300);
    screenshot(QStringLiteral("plan_week_delete_dialog"));
    click("delete-task-confirm");
    ASSERT_TRUE(waitUntil([&] { return !exists(week_.older); }));
    settle();

    // A backlog row dragged onto Thursday lands there; Sunday, gone, takes nothing.
    click("plan-week-step-backlog");
    ASSERT_TRUE(waitUntil([&] { return find("plan-week-backlog-" + week_.small); }));
    drag(find("plan-week-backlog-" + week_.small), find("plan-week-day-0"));
    settle();
    EXPECT_FALSE(task(week_.small).scheduledDate);
    drag(find("plan-week-backlog-" + week_.small), find("plan-week-day-4"));
    ASSERT_TRUE(waitUntil([&] { return task(week_.small).scheduledDate == local(2026, 1, 8); }));
    settle();
    EXPECT_TRUE(find("plan-week-chip-" + week_.small));
}

TEST_F(PlanWeekView, MoveAllShowsItsUndoOnThePage) {
    writeWeek();
    ASSERT_NO_FATAL_FAILURE(showScreen(QStringLiteral("/plan-week"), {700, 820}));
    click("plan-week-step-carryOver");
    click("carry-all");
    ASSERT_TRUE(waitUntil([&] { return showsText(find("snack-bar"), "Carried forward 2 tasks"); }));
    EXPECT_EQ(task(week_.login).scheduledDate, local(2026, 1, 5));
    screenshot(QStringLiteral("plan_week_carried"));
    click("snack-bar-action");
    ASSERT_TRUE(waitUntil([&] { return task(week_.login).scheduledDate == local(2025, 12, 31); }));
    EXPECT_EQ(task(week_.older).scheduledDate, local(2025, 12, 20));
}

TEST_F(PlanWeekView, ThePromptCardStartsAndSkipsWithAnUndo) {
    QString error;
    window_ = showQmlWindow(engine_, c(), cardHost, &error, {900, 300});
    ASSERT_TRUE(window_) << error.toStdString();
    ASSERT_TRUE(waitUntil([&] { return find("plan-week-prompt-panel"); }));
    EXPECT_EQ(textOf("plan-week-prompt-title"), "Plan your week");
    EXPECT_EQ(textOf("plan-week-prompt-text"),
              "Week of January 4 · last week, carry-over, capacity, backlog");
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        ASSERT_NO_FATAL_FAILURE(useTheme(mode));
        for (const int width : {900, 420}) {
            window_->resize(width, 300);
            drainEvents();
            EXPECT_TRUE(rightEdgeWithin("plan-week-skip")) << width;
            screenshot(QStringLiteral("plan_week_prompt_%1_%2")
                           .arg(mode == ThemeMode::dark ? "dark" : "light")
                           .arg(width));
        }
    }
    window_->resize(900, 300);
    drainEvents();

    click("plan-week-skip");
    ASSERT_TRUE(waitUntil([&] { return !find("plan-week-prompt-card"); }));
    ASSERT_TRUE(waitUntil([&] { return showsText(find("snack-bar"), "Weekly planning skipped"); }));
    EXPECT_EQ(settings().weeklyPlannedWeek, local(2026, 1, 4));
    click("snack-bar-action");
    ASSERT_TRUE(waitUntil([&] { return find("plan-week-prompt-card"); }));
    EXPECT_FALSE(settings().weeklyPlannedWeek);

    click("plan-week-start");
    EXPECT_EQ(router().location(), "/plan-week/2026-01-04");
}
