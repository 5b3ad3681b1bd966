// The running app on a real user's years of data, generated as the benchmarks build it (100k tasks, 200k
// time entries, meetings and notes): Today draws its task list with the day's groups, creating rows only
// for what the panel shows; the panel scrolls to the end of the backlog; and a task completed from its
// menu is stored as done and changes its own row in place, without the list starting over.
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/time/local_day.h"
#include "app/core/today/today_providers.h"
#include "app/features/today/task_list_card.h"
#include "app/shell/app_provider_container.h"
#include "bench/support/user_data.h"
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
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

// Every item under `item` (shown or not) whose name starts with `prefix`.
int countNamed(QQuickItem* item, const QString& prefix) {
    int count = item->objectName().startsWith(prefix) ? 1 : 0;
    for (QQuickItem* child : item->childItems())
        count += countNamed(child, prefix);
    return count;
}

// The row menus made so far under `item`: a menu is a child object of the row that made it.
int countMenus(QQuickItem* item) {
    int count = int(item->findChildren<QObject*>("task-row-menu", Qt::FindDirectChildrenOnly).size());
    for (QQuickItem* child : item->childItems())
        count += countMenus(child);
    return count;
}

// Scrolls the panel until the row named `name` is made and wholly in view; whether it is.
bool showInPanel(QQuickItem* scroller, QQuickItem* list, const QString& name) {
    QQuickItem* row = findVisibleItem(list, name);
    if (!row) return false;
    auto* content = scroller->property("contentItem").value<QQuickItem*>();
    const qreal top = row->mapToItem(content, QPointF(0, 0)).y();
    const qreal shown = scroller->property("contentY").toReal();
    if (top >= shown && top + row->height() <= shown + scroller->height()) return true;
    scroller->setProperty("contentY", std::max<qreal>(0, top - 40));
    return false;
}

class UserDataInApp : public AppStory {
protected:
    UserDataInApp() : AppStory({"America/New_York", 2026, 3, 10, 10, 0}) {}

    const QDate day{2026, 3, 10};

    void click(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return find(name); })) << name.toStdString();
        clickCentre(window.get(), find(name));
    }
};

} // namespace

TEST_F(UserDataInApp, TodayComesUpWithItsGroupsScrollsAndCompletesATask) {
    AppDatabase& database = db();
    await(database.transaction([&database, this](SqlConnection& c) {
        return bench::generateUserData(c, database, localMidnight(day));
    }));

    QString error;
    window = showAppWindow(engine, container, QSize(1280, 800), &error);
    ASSERT_TRUE(window && error.isEmpty()) << error.toStdString();
    // Today's rows drawn, as the start-up measurement waits for them.
    QQuickItem* list = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            QQuickItem* panel = find("today-side-panel");
            list = panel ? findVisibleItem(panel, "task-list-card") : nullptr;
            return list && list->property("contentReady").toBool();
        },
        120000));
    auto* model = list->property("model").value<TaskListCardModel*>();
    ASSERT_TRUE(model);
    drainEvents();
    EXPECT_TRUE(saveScreenshot(window.get(), "user-data-today"));

    // The sections and counts of the day's groups, each with its rows.
    const TaskGroups groups = container.read(todayTaskGroupsProvider);
    ASSERT_FALSE(groups.today.empty());
    ASSERT_FALSE(groups.overdue.empty());
    ASSERT_FALSE(groups.waiting.empty());
    ASSERT_FALSE(groups.backlog.empty());
    QStringList expected{taskGroupHeading("Today", int(groups.today.size()))};
    if (!groups.review.empty()) expected << taskGroupHeading("Review queue", int(groups.review.size()));
    expected << taskGroupHeading("Overdue", int(groups.overdue.size()))
             << taskGroupHeading("Waiting", int(groups.waiting.size()))
             << taskGroupHeading("Backlog", int(groups.backlog.size()));
    QStringList headings;
    int taskRows = 0;
    for (const TaskListRow& row : model->rows()->rows()) {
        if (row.kind == TaskListRow::Kind::heading) headings << row.heading();
        if (row.kind == TaskListRow::Kind::task) ++taskRows;
    }
    EXPECT_EQ(headings, expected);
    const size_t shownTasks = groups.today.size() + groups.review.size() + groups.overdue.size() +
                              groups.waiting.size() + groups.backlog.size();
    EXPECT_EQ(size_t(taskRows), shownTasks);
    ASSERT_GT(taskRows, 1000) << "a user's day shows thousands of rows";
    EXPECT_LT(countNamed(list, "task-slot-"), 100) << "rows are made only around what the panel shows";
    EXPECT_TRUE(findVisibleItem(list, "task-row-" + groups.today.front().id));

    // To the end of the backlog: its last row is made, the first of today's is not kept.
    auto* scroller = qobject_cast<QQuickItem*>(find("today-side-panel-scroll"));
    ASSERT_TRUE(scroller);
    const QString lastBacklog = "task-row-" + groups.backlog.back().id;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The list's height is an estimate until its rows are seen: follow the end as it settles.
            const qreal end = scroller->property("contentHeight").toReal() - scroller->height();
            scroller->setProperty("contentY", std::max<qreal>(0, end));
            return findVisibleItem(list, lastBacklog) != nullptr;
        },
        30000));
    EXPECT_FALSE(findVisibleItem(list, "task-row-" + groups.today.front().id));
    EXPECT_LT(countNamed(list, "task-slot-"), 100);
    EXPECT_TRUE(saveScreenshot(window.get(), "user-data-backlog-end"));

    // Back up to the first open task of today, and complete it from its menu.
    auto open =
        std::find_if(groups.today.begin(), groups.today.end(), [](const TodayTask& t) { return !t.done; });
    ASSERT_NE(open, groups.today.end());
    const QString taskId = open->id;
    const QString rowName = "task-row-" + taskId;
    scroller->setProperty("contentY", 0);
    ASSERT_TRUE(waitUntil([&] { return showInPanel(scroller, list, rowName); }, 30000));
    EXPECT_EQ(countMenus(list), 0) << "no row has made its menu yet";
    QSignalSpy resets(model->rows(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(model->rows(), &QAbstractItemModel::dataChanged);
    clickCentre(window.get(), findVisibleItem(list, rowName), Qt::RightButton);
    ASSERT_TRUE(waitUntil([&] { return find("task-row-action-toggleDone"); }, 30000));
    EXPECT_TRUE(saveScreenshot(window.get(), "user-data-menu"));
    click("task-row-action-toggleDone");
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::optional<Task> task = await(db().tasksDao().getTaskById(taskId));
            return task && task->status == TaskStatus::done;
        },
        30000));
    ASSERT_TRUE(waitUntil(
        [&] {
            QQuickItem* row = findVisibleItem(list, rowName);
            return row && row->property("done").toBool();
        },
        30000));
    EXPECT_EQ(countMenus(list), 1) << "only the opened row's menu";
    EXPECT_EQ(resets.count(), 0) << "the change came as row changes, not a new list";
    EXPECT_GE(changes.count(), 1);
    EXPECT_TRUE(saveScreenshot(window.get(), "user-data-completed"));
}
