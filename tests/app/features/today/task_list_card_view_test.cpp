// The Today task list on screen: the sections it shows for its groups, in both themes without a QML
// warning; a row dragged within "Today" and the writes that follow; the stop button only on the running
// row; and deleting only once the user confirms.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "app/core/time/local_day.h"
#include "app/core/timer/timer_controller.h"
#include "app/core/today/today_providers.h"
#include "app/features/today/task_list_card.h"
#include "tests/app/features/today/fake_task_list_store.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"
#include "tests/support/timer_fixture.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const listHost = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Widgets
import Orvel.Today

ApplicationWindow {
    id: root
    width: 520
    height: 1000
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    property alias list: list
    property alias scroller: scroller
    property var toggled: []
    property int stops: 0

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: list.height + 32
        interactive: false

        TaskListCard {
            id: list
            x: 16
            y: 16
            width: 480
            viewport: scroller
            onToggle: id => root.toggled = root.toggled.concat([id])
            onStop: root.stops++
        }
    }
}
)";

TodayTask row(const QString& id, const QString& title, const QString& project = QStringLiteral("Payments"),
              const QString& color = QStringLiteral("#2D7DA0")) {
    TodayTask r;
    r.id = id;
    r.title = title;
    r.projectName = project;
    if (!color.isEmpty()) r.projectColor = QColor::fromString(color);
    return r;
}

TaskGroups fullGroups() {
    TaskGroups groups;
    auto a = row("a", "Write report");
    a.scheduledLabel = "Mar 12";
    a.estimateLabel = "1h 30m";
    auto b = row("b", "Plan the sprint", "Platform", "#6D9755");
    b.estimateLabel = "45m";
    b.isRecurring = true;
    auto c = row("c", "Ship the release notes");
    c.done = true;
    groups.today = {a, b, c};
    auto r = row("r", "Review PR #412", "Platform", "#6D9755");
    groups.review = {r};
    auto o = row("o", "Renew the certificate", "Inbox", "");
    o.scheduledLabel = "Mar 4";
    groups.overdue = {o};
    auto w = row("w", "Summarise the incident", "Platform", "#6D9755");
    w.waitingLabel = "someone · drafting the summary";
    w.waitingOnAgent = true;
    auto v = row("v", "Contract signature", "Legal", "#C89B5C");
    v.waitingLabel = "Waiting on Dana";
    v.followUpDue = true;
    groups.waiting = {w, v};
    auto k = row("k", "Tidy the backlog");
    k.dueLabel = "Due Mar 20";
    groups.backlog = {k};
    return groups;
}

class TaskListCardView : public ::testing::Test {
protected:
    std::shared_ptr<FakeTaskListStore> store = std::make_shared<FakeTaskListStore>();
    QTemporaryDir dir{scratchTemplate()};
    TestClock clock{QDateTime(QDate(2025, 3, 11), QTime(10, 0))};
    ScopedClock installedClock{clock};
    std::unique_ptr<ProviderContainer> container;
    QmlWarnings warnings;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;
    QQuickItem* list = nullptr;
    TaskListCardModel* model = nullptr;

    // Live: the groups and the timer come from the database, as in the app; otherwise each test sets the
    // groups itself.
    virtual bool live() const { return false; }

    void SetUp() override {
        std::vector<Override> overrides{appDataDirectoryProvider.overrideWithValue(dir.path()),
                                        taskListStoreProvider.overrideWithValue(store)};
        if (!live()) overrides.push_back(todayTaskGroupsProvider.overrideWithValue(TaskGroups{}));
        container = std::make_unique<ProviderContainer>(std::move(overrides));
        QString error;
        window = showQmlWindow(engine, *container, listHost, &error);
        ASSERT_TRUE(window) << error.toStdString();
        theme = themeOf(engine);
        list = window->property("list").value<QQuickItem*>();
        ASSERT_TRUE(list);
        model = list->property("model").value<TaskListCardModel*>();
        ASSERT_TRUE(model);
    }

    void TearDown() override {
        if (container) awaitTimerRestored(*container);
        drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
        if (window) window->grabWindow();
        window.reset();
        drainEvents();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }

    QQuickItem* find(const QString& name) { return findVisibleItem(window.get(), name); }

    QStringList headings() {
        QStringList texts;
        collectHeadings(list, texts);
        return texts;
    }
    void collectHeadings(QQuickItem* item, QStringList& texts) {
        if (item->objectName() == u"task-section-heading" && item->isVisible())
            texts << item->property("text").toString();
        for (QQuickItem* child : item->childItems())
            collectHeadings(child, texts);
    }

    void useTheme(ThemeMode mode) {
        await(container->read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }

    QPoint centreOf(QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void click(QQuickItem* item) { QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(item)); }
};

} // namespace

TEST_F(TaskListCardView, EmptyGroupsShowOnlyTodayAndBacklogWithTheirHints) {
    model->setGroups(TaskGroups{});
    drainEvents();
    EXPECT_EQ(headings(), (QStringList{"TODAY  ·  0", "BACKLOG  ·  0"}));
    QStringList hints;
    for (const char* key : {"task-section-today", "task-section-backlog"}) {
        auto* zone = findVisibleItem(find(key), QStringLiteral("task-section-empty"));
        ASSERT_TRUE(zone) << key;
        hints << zone->childItems().at(0)->property("text").toString();
    }
    EXPECT_EQ(hints, (QStringList{"Drop here to schedule for today", "Drop here to move to the backlog"}));
    EXPECT_TRUE(saveScreenshot(window.get(), "task-list-empty"));
}

TEST_F(TaskListCardView, AllFiveSectionsRenderInBothThemesWithAFadingRow) {
    model->setGroups(fullGroups());
    list->setProperty("fadingIds", QStringList{"c"});
    list->setProperty("runningTaskId", QStringLiteral("b"));
    list->setProperty("runningTime", QStringLiteral("0:25:10"));
    drainEvents();
    EXPECT_EQ(headings(), (QStringList{"TODAY  ·  3", "REVIEW QUEUE  ·  1", "OVERDUE  ·  1", "WAITING  ·  2",
                                       "BACKLOG  ·  1"}));
    auto* overdue = findVisibleItem(find("task-section-overdue"), QStringLiteral("task-section-heading"));
    EXPECT_EQ(overdue->property("color").value<QColor>(), QColor(0xC8, 0x50, 0x3C));

    QTest::qWait(300); // the fading row halfway out
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        EXPECT_TRUE(
            saveScreenshot(window.get(), mode == ThemeMode::dark ? "task-list-dark" : "task-list-light"));
    }

    // Only the running row offers stop; its time shows in place of its meta.
    for (const char* id : {"a", "b", "c", "r", "o", "w", "v", "k"}) {
        auto* card = find(QStringLiteral("task-row-") + id);
        ASSERT_TRUE(card) << id;
        EXPECT_EQ(card->property("offersStop").toBool(), QString(id) == "b") << id;
        EXPECT_EQ(card->property("offersStopWaiting").toBool(), QString(id) == "w" || QString(id) == "v")
            << id;
    }
    EXPECT_EQ(find("task-row-b")->property("runningTime").toString(), "0:25:10");
    EXPECT_EQ(find("task-row-a")->property("runningTime").toString(), "");
    EXPECT_EQ(find("task-row-v")->property("followUp").toString(), "due");

    click(findVisibleItem(find("task-row-b"), QStringLiteral("task-row-stop")));
    EXPECT_EQ(window->property("stops").toInt(), 1);
}

// Every item under `item` (shown or not) whose name starts with `prefix`.
int countNamed(QQuickItem* item, const QString& prefix) {
    int count = item->objectName().startsWith(prefix) ? 1 : 0;
    for (QQuickItem* child : item->childItems())
        count += countNamed(child, prefix);
    return count;
}

TEST_F(TaskListCardView, ALongListMakesRowsOnlyWhereItsScrollerShowsThem) {
    TaskGroups groups;
    for (int i = 0; i < 3000; ++i)
        (i < 40 ? groups.today : groups.backlog)
            .push_back(row(QStringLiteral("t%1").arg(i), QStringLiteral("Task %1").arg(i)));
    model->setGroups(groups);
    drainEvents();
    auto* scroller = window->property("scroller").value<QQuickItem*>();
    ASSERT_TRUE(scroller);
    EXPECT_TRUE(find("task-row-t0"));
    EXPECT_LT(countNamed(list, "task-slot-"), 60);

    // To the end, then back to the top. The list's height is an estimate until its rows are seen:
    // follow the end as it settles.
    ASSERT_TRUE(waitUntil(
        [&] {
            const qreal end = scroller->property("contentHeight").toReal() - scroller->height();
            scroller->setProperty("contentY", std::max<qreal>(0, end));
            return find("task-row-t2999") != nullptr;
        },
        20000));
    EXPECT_FALSE(find("task-row-t0"));
    EXPECT_LT(countNamed(list, "task-slot-"), 60);
    scroller->setProperty("contentY", 0);
    ASSERT_TRUE(waitUntil([&] { return find("task-row-t0"); }));
    EXPECT_FALSE(find("task-row-t2999"));

    // A task added at the top of the backlog shifts every row after it, and comes as one insert.
    QSignalSpy resets(model->rows(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(model->rows(), &QAbstractItemModel::rowsInserted);
    groups.backlog.insert(groups.backlog.begin(), row("new", "Just added"));
    model->setGroups(groups);
    drainEvents();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserts.count(), 1);
    EXPECT_LT(countNamed(list, "task-slot-"), 60);
}

TEST_F(TaskListCardView, DraggingTheFirstTodayRowToTheEndReordersOnly) {
    model->setGroups(fullGroups());
    drainEvents();
    auto* first = find("task-row-a");
    auto* end = findVisibleItem(find("task-section-end-today"), QStringLiteral("task-section-end"));
    ASSERT_TRUE(first && end);
    const QPoint from = centreOf(first);
    const QPoint to = centreOf(end);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 14; ++step) {
        QTest::mouseMove(window.get(), from + (to - from) * step / 14);
        QTest::qWait(10);
    }
    // The slot under the pointer opens its bar and pushes what follows down: follow the end box there.
    QPoint at = to;
    for (int settle = 0; settle < 3; ++settle) {
        QTest::qWait(150);
        at = centreOf(end);
        QTest::mouseMove(window.get(), at);
    }
    QTest::qWait(150);
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(waitUntil([&] { return !store->calls.isEmpty(); }));
    EXPECT_EQ(store->calls, QStringList{"reorderTasks(b,c,a)"});
}

TEST_F(TaskListCardView, DeletingAsksFirst) {
    model->setGroups(fullGroups());
    drainEvents();
    auto* card = find("task-row-a");
    ASSERT_TRUE(card);
    const auto ask = [&] {
        QMetaObject::invokeMethod(card, "deleteTask");
        EXPECT_TRUE(waitUntil([&] { return find("confirm-delete-cancel") != nullptr; }));
    };
    ask();
    EXPECT_EQ(model->deleteQuestion("Write report"), "\"Write report\" will be permanently removed.");
    EXPECT_TRUE(saveScreenshot(window.get(), "task-list-confirm-delete"));
    click(find("confirm-delete-cancel"));
    ASSERT_TRUE(waitUntil([&] { return !find("confirm-delete-cancel"); }));
    drainEvents();
    EXPECT_TRUE(store->calls.isEmpty());

    ask();
    click(find("confirm-delete-delete"));
    ASSERT_TRUE(waitUntil([&] { return !store->calls.isEmpty(); }));
    EXPECT_EQ(store->calls, QStringList{"deleteTask(a)"});
}

namespace {

class LiveTaskListCardView : public TaskListCardView {
protected:
    bool live() const override { return true; }

    QString addTask(const QString& title) {
        auto task = TasksCompanion::insert(title);
        const QString id = genId();
        task.id = id;
        task.scheduledDate = localMidnight(QDate(2025, 3, 11));
        AppDatabase& db = *container->read(appDatabaseProvider);
        await(db.run([&](SqlConnection& c) { c.insert(db.tasks(), task); }));
        return id;
    }
};

} // namespace

TEST_F(LiveTaskListCardView, OnlyTheTimedRowOffersStopAndItsStopGoesOut) {
    const QString report = addTask("Write report");
    const QString sprint = addTask("Plan the sprint");
    ASSERT_TRUE(waitUntil([&] { return find("task-row-" + report) && find("task-row-" + sprint); }));
    await(container->notifier(timerControllerProvider).start(sprint));
    ASSERT_TRUE(waitUntil([&] { return find("task-row-" + sprint)->property("offersStop").toBool(); }));
    EXPECT_FALSE(find("task-row-" + report)->property("offersStop").toBool());
    EXPECT_EQ(find("task-row-" + sprint)->property("runningTime").toString(), "00:00");

    click(findVisibleItem(find("task-row-" + sprint), QStringLiteral("task-row-stop")));
    EXPECT_EQ(window->property("stops").toInt(), 1);
}
