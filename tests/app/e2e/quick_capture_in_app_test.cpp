// Quick capture in the running app: the sidebar's Capture opens the palette, the user types a task with a
// description, switches to Task with Ctrl+2, picks Today and saves with Ctrl+Return; the toast confirms it,
// Today lists the task, and the toast's Open shows it in the task editor.
#include "app/core/database/database_provider.h"
#include "app/shell/app_provider_container.h"
#include "tests/support/app_story.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

class QuickCaptureInTheApp : public AppStory {
protected:
    // Sunday 8 March 2026, the night the clocks went forward at midnight in Havana.
    QuickCaptureInTheApp() : AppStory({"America/Havana", 2026, 3, 8, 9, 30}) {}

    void click(const QString& name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name.toStdString();
        clickCentre(window.get(), item);
        drainEvents();
    }
    // Key by key into whatever has the focus, as the user types.
    void typeText(const char* text) {
        for (const char* key = text; *key; ++key)
            QTest::keyClick(window.get(), *key);
        drainEvents();
    }
    bool todayLists(const QString& title) const {
        QQuickItem* screen = find(QStringLiteral("day-planner-screen"));
        return screen && showsText(screen, title);
    }
};

} // namespace

TEST_F(QuickCaptureInTheApp, ATaskTypedInThePaletteLandsOnTodayAndOpensInItsEditor) {
    openApp(QSize(1280, 800));

    click(QStringLiteral("sidebar-quick-capture-pill"));
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* field = find(QStringLiteral("quick-capture-text-field"));
        return field && field->hasActiveFocus();
    }));
    typeText("Buy milk");
    QTest::keyClick(window.get(), Qt::Key_Return);
    typeText("2 litres");
    QTest::keyClick(window.get(), Qt::Key_2, Qt::ControlModifier);
    drainEvents();
    ASSERT_TRUE(find(QStringLiteral("quick-capture-today"))) << "task mode shows Backlog and Today";
    click(QStringLiteral("quick-capture-today"));
    saveScreenshot(window.get(), QStringLiteral("quick-capture-in-app-task"));
    QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);

    ASSERT_TRUE(waitUntil([&] {
        return find(QStringLiteral("snack-bar")) && !find(QStringLiteral("quick-capture-text-field"));
    }));
    QQuickItem* bar = find(QStringLiteral("snack-bar"));
    EXPECT_TRUE(showsText(bar, QStringLiteral("Task scheduled for today")));
    QQuickItem* action = findVisibleItem(bar, QStringLiteral("snack-bar-action"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->property("text").toString(), "Open");
    EXPECT_TRUE(waitUntil([&] { return todayLists(QStringLiteral("Buy milk")); }));
    saveScreenshot(window.get(), QStringLiteral("quick-capture-in-app-toast"));

    click(QStringLiteral("snack-bar-action"));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("task-description-field")); }));
    EXPECT_EQ(textOf(QStringLiteral("task-title-field")), "Buy milk");
    EXPECT_EQ(textOf(QStringLiteral("task-description-field")), "2 litres");
}
