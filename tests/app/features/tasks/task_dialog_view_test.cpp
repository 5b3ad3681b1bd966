// The task editor on screen, opened by name on the root navigator as other screens open it: each state
// renders in both themes, wide and narrow, without a QML warning, and what is typed reaches the
// database. With ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/async/detached.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/router/root_navigator.h"
#include "app/core/state/view_model.h"
#include "app/core/tasks/task_editor.h"
#include "app/core/theme/theme.h"
#include "app/features/tasks/task_dialog_model.h"
#include "app/shared/widgets/layout/external_link.h"
#include "tests/support/app_intents.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_link_opener.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const dialogHost = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel.Tasks

ApplicationWindow {
    id: root

    width: 760
    height: 900
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    property RootNavigator navigator

    RootDialogHost {
        anchors.fill: parent
        navigator: root.navigator
    }
}
)";

class TaskDialogView : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2024, 3, 12, 9, 30)};
    ScopedClock scopedClock_{clock_};
    QTemporaryDir dir{scratchTemplate()};
    std::shared_ptr<test::FakeLinkOpener> opener = std::make_shared<test::FakeLinkOpener>();
    ProviderContainer container{{test::appIntentsOverride(),
                                 appDataDirectoryProvider.overrideWithValue(dir.path()),
                                 urlOpenerProvider.overrideWithValue(opener->asUrlOpener())}};
    RootNavigator navigator;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;
    std::optional<std::optional<bool>> outcome;

    void SetUp() override {
        navigator.setIntents(test::appIntents());
        QString error;
        window = showQmlWindow(engine, container, dialogHost, &error, {},
                               {{"navigator", QVariant::fromValue(&navigator)}});
        ASSERT_TRUE(window) << error.toStdString();
        theme = themeOf(engine);
        ASSERT_TRUE(theme);
    }

    void TearDown() override {
        navigator.dismissAll();
        drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
        if (window) window->grabWindow();
        window.reset();
    }

    TasksDao& tasks() { return *container.read(tasksDaoProvider); }

    QString addProject(const QString& name, const QString& color) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        project.color = color;
        await(container.read(projectsDaoProvider)->insertProject(project));
        return id;
    }

    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }

    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    QObject* dialog() const {
        QQuickItem* loader = find(QStringLiteral("root-dialog-TaskDialog"));
        auto* popup = loader ? loader->property("item").value<QObject*>() : nullptr;
        return popup && popup->property("opened").toBool() ? popup : nullptr;
    }
    TaskDialogModel* model() const {
        QObject* popup = dialog();
        auto* content = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
        auto* loaded = content ? content->property("item").value<QObject*>() : nullptr;
        return loaded ? loaded->findChild<TaskDialogModel*>() : nullptr;
    }

    QCoro::Task<void> showNew() {
        const std::shared_ptr<RootNavigator> unowned(&navigator, [](RootNavigator*) {});
        outcome = co_await showCreateTaskDialog(unowned);
    }
    QCoro::Task<void> showEdit(Task task) {
        const std::shared_ptr<RootNavigator> unowned(&navigator, [](RootNavigator*) {});
        outcome = co_await showEditTaskDialog(unowned, task);
    }
    void openNew() {
        outcome.reset();
        runDetached(showNew(), QStringLiteral("The task editor"));
        ASSERT_TRUE(waitUntil([&] { return dialog() && model(); }));
        settle();
    }
    void openEdit(const Task& task) {
        outcome.reset();
        runDetached(showEdit(task), QStringLiteral("The task editor"));
        ASSERT_TRUE(waitUntil([&] { return dialog() && model(); }));
        settle();
    }
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !model()->isBusy(); }));
        drainEvents();
        window->grabWindow();
        drainEvents();
    }
    // Scrolls the editor's body so the item shows, when it lies in the body.
    void reveal(QQuickItem* item) {
        QQuickItem* flickable = item->parentItem();
        while (flickable && !flickable->inherits("QQuickFlickable"))
            flickable = flickable->parentItem();
        if (!flickable) return;
        auto* content = flickable->property("contentItem").value<QQuickItem*>();
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal contentY = flickable->property("contentY").toReal();
        if (top >= contentY && top + item->height() <= contentY + flickable->height()) return;
        const qreal most =
            std::max<qreal>(0, flickable->property("contentHeight").toReal() - flickable->height());
        flickable->setProperty("contentY", std::clamp<qreal>(top - 24, 0, most));
        drainEvents();
    }
    void click(const QString& name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name.toStdString();
        ASSERT_TRUE(item->isEnabled()) << name.toStdString();
        reveal(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
        drainEvents();
    }
    // Waits until the popup showing the item has finished opening, so a picture shows it whole.
    void waitForPopupOf(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return find(name); })) << name.toStdString();
        QObject* popup = nullptr;
        for (QQuickItem* item = find(name); item && !popup; item = item->parentItem())
            if (item->parent() && item->parent()->inherits("QQuickPopup")) popup = item->parent();
        ASSERT_TRUE(popup) << name.toStdString();
        ASSERT_TRUE(waitUntil([&] { return popup->property("opened").toBool(); })) << name.toStdString();
        window->grabWindow();
    }
    void closeDialog() {
        click(QStringLiteral("task-dialog-cancel"));
        ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    }
    void screenshot(const QString& name) {
        EXPECT_TRUE(saveScreenshot(window.get(), name)) << name.toStdString();
    }

    // A recurring task waiting on a person, in a project, with every field filled.
    Task recurringWaitingTask(const QString& projectId) {
        auto first = TasksCompanion::insert(QStringLiteral("Prepare the quarterly numbers"));
        first.scheduledDate = local(2024, 3, 15);
        first.dueDate = local(2024, 3, 19);
        first.projectId = projectId;
        first.priority = TaskPriority::high;
        first.estimatedDuration = 90;
        first.description = QStringLiteral("Revenue and churn, with the notes from finance.");
        const QString id =
            await(tasks().insertRecurringTask(first, QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=FR")));
        WaitingOptions options;
        options.followUp = local(2024, 3, 14);
        await(tasks().setWaiting(id, WaitingOnKind::person, QStringLiteral("Ada from finance"), options));
        return *await(tasks().getTaskById(id));
    }
};

TEST_F(TaskDialogView, EachStateRendersInBothThemesAndWidthsWithoutWarnings) {
    QmlWarnings warnings;
    const QString projectId = addProject(QStringLiteral("Finance"), QStringLiteral("#2D7DA0"));
    addProject(QStringLiteral("Hiring"), QStringLiteral("#C8503C"));
    addProject(QStringLiteral("Website"), QStringLiteral("#6D9755"));
    const Task task = recurringWaitingTask(projectId);

    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        for (const int width : {760, 400}) {
            window->setWidth(width);
            const QString suffix = QStringLiteral("-%1-%2").arg(mode == ThemeMode::dark ? "dark" : "light",
                                                                width > 500 ? "wide" : "narrow");
            useTheme(mode);

            openNew();
            EXPECT_EQ(find("task-dialog-heading")->property("text").toString(), "New task");
            EXPECT_FALSE(find("task-dialog-submit")->isEnabled());
            EXPECT_FALSE(find("task-estimate-field")) << "new mode asks only for what a capture needs";
            screenshot("task-dialog-new" + suffix);
            closeDialog();

            openEdit(task);
            EXPECT_EQ(find("task-dialog-heading")->property("text").toString(), "Edit task");
            EXPECT_EQ(find("task-repeat-text")->property("text").toString(), "Weekly on Friday");
            EXPECT_TRUE(find("task-waiting-text"));
            EXPECT_TRUE(find("task-project-chip-" + projectId));
            screenshot("task-dialog-edit" + suffix);

            click("task-repeat-field");
            QObject* menu = find("task-repeat-field")->findChild<QObject*>("task-repeat-menu");
            ASSERT_TRUE(menu);
            ASSERT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); }));
            window->grabWindow();
            screenshot("task-dialog-repeat-menu" + suffix);
            click("task-repeat-option-5");
            waitForPopupOf("custom-repeat-field");
            find("custom-repeat-field")->setProperty("text", "FREQ=HOURLY");
            QMetaObject::invokeMethod(find("custom-repeat-field"), "textEdited");
            click("custom-repeat-use");
            ASSERT_TRUE(waitUntil([&] { return find("custom-repeat-error"); }));
            screenshot("task-dialog-custom-repeat-error" + suffix);
            click("custom-repeat-cancel");
            ASSERT_TRUE(waitUntil([&] { return !find("custom-repeat-field"); }));
            EXPECT_EQ(model()->repeatText(), "Weekly on Friday") << "Cancel changes nothing";

            click("task-due-date-field");
            waitForPopupOf("date-picker-title");
            EXPECT_EQ(find("date-picker-title")->property("text").toString(), "March 2024");
            screenshot("task-dialog-date-picker" + suffix);
            click("date-picker-day-2024-03-21");
            ASSERT_TRUE(waitUntil([&] { return !find("date-picker-title"); }));
            EXPECT_EQ(model()->dueText(), "Thu, Mar 21, 2024");
            closeDialog();
        }
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(TaskDialogView, TheDateFieldsStandSideBySideFrom360Pixels) {
    openNew();
    QQuickItem* body = find("task-dialog-body");
    ASSERT_TRUE(body);
    for (const int bodyWidth : {360, 359}) {
        // The dialog keeps 24 pixels from each window edge and its body 20 from each side of the dialog.
        window->setWidth(bodyWidth + 2 * 24 + 2 * 20);
        ASSERT_TRUE(waitUntil([&] { return qRound(body->width()) == bodyWidth; })) << body->width();
        drainEvents();
        const qreal scheduledY = find("task-scheduled-date-field")->mapToScene({0, 0}).y();
        const qreal dueY = find("task-due-date-field")->mapToScene({0, 0}).y();
        if (bodyWidth == 360)
            EXPECT_EQ(scheduledY, dueY);
        else
            EXPECT_LT(scheduledY, dueY);
    }
}

TEST_F(TaskDialogView, TheProjectChipsFollowTheListAndTheSelectedOneClears) {
    openNew();
    ASSERT_TRUE(find("task-project-selector-empty"));
    EXPECT_EQ(find("task-project-selector-empty")->property("text").toString(), "No active projects");
    closeDialog();

    const QString b = addProject(QStringLiteral("Beta"), QStringLiteral("#C8503C"));
    const QString a = addProject(QStringLiteral("Alpha"), QStringLiteral("#2D7DA0"));
    const auto order = await(container.read(projectsDaoProvider)->getTaskCreationProjects());
    ASSERT_EQ(order.size(), 2u);
    openNew();
    ASSERT_TRUE(find("task-project-chip-" + a) && find("task-project-chip-" + b));
    const qreal first = find("task-project-chip-" + order[0].id)->mapToScene({0, 0}).x();
    const qreal second = find("task-project-chip-" + order[1].id)->mapToScene({0, 0}).x();
    EXPECT_LT(first, second);

    click("task-project-chip-" + a);
    EXPECT_EQ(model()->projectId(), a);
    click("task-project-chip-" + a);
    EXPECT_EQ(model()->projectId(), "");
}

TEST_F(TaskDialogView, ANewTaskTypedInTheDialogIsStored) {
    QmlWarnings warnings;
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    openNew();
    QQuickItem* title = find("task-title-field");
    EXPECT_TRUE(waitUntil([&] { return title->hasActiveFocus(); })) << "typing starts in the title";
    for (const char key : QByteArray("Call the printer"))
        QTest::keyClick(window.get(), key);
    drainEvents();
    ASSERT_TRUE(find("task-dialog-submit")->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, std::optional<bool>(true));
    const auto backlog = await(tasks().getBacklogWithProject(local(2024, 3, 12)));
    ASSERT_EQ(backlog.size(), 1u);
    EXPECT_EQ(backlog[0].task.title, "Call the printer");
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(TaskDialogView, AnUnknownTaskIdShowsNothing) {
    const std::shared_ptr<RootNavigator> unowned(&navigator, [](RootNavigator*) {});
    const auto shown = await(showEditTaskDialogById(unowned, container.read(tasksDaoProvider), genId()));
    EXPECT_EQ(shown, std::nullopt);
    EXPECT_EQ(navigator.count(), 0);
}

// A task with everything its sections show: a working note, two linked notes, a Jira and a web link, and
// a running and two finished intervals.
TEST_F(TaskDialogView, TheSectionsRenderFilledInBothThemesWithoutWarnings) {
    QmlWarnings warnings;
    auto insert = TasksCompanion::insert(QStringLiteral("Fix the refund flow"));
    const QString id = genId();
    insert.id = id;
    await(tasks().insertTask(insert));
    NotesDao& notes = *container.read(notesDaoProvider);
    const Note working = await(notes.createNote(QStringLiteral("Refund flow – working notes")));
    await(tasks().setTaskNote(id, working.id));
    for (const char* title : {"Payments architecture", ""})
        await(tasks().linkNoteToTask(id, await(notes.createNote(QString::fromUtf8(title))).id));
    auto jira =
        TaskLinksCompanion::insert(id, ExternalLinkType::jira, QStringLiteral("Refunds fail on retry"),
                                   QStringLiteral("https://acme.atlassian.net/browse/PAY-12"));
    jira.externalId = QStringLiteral("PAY-12");
    await(tasks().insertTaskLink(jira));
    await(tasks().insertTaskLink(
        TaskLinksCompanion::insert(id, ExternalLinkType::url, QStringLiteral("Runbook"),
                                   QStringLiteral("https://wiki.example.com/payments/runbook"))));
    TimeEntriesDao& entries = *container.read(timeEntriesDaoProvider);
    await(entries.createManualEntry(id, std::nullopt, local(2024, 3, 11, 9, 0), local(2024, 3, 11, 10, 30)));
    await(entries.createManualEntry(id, std::nullopt, local(2024, 3, 12, 7, 45), local(2024, 3, 12, 8, 20)));
    await(entries.startTimer(id, std::nullopt, local(2024, 3, 12, 9, 10)));
    const Task task = *await(tasks().getTaskById(id));

    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        useTheme(mode);
        openEdit(task);
        ASSERT_TRUE(waitUntil([&] { return find("task-intervals-total") && find("task-link-1"); }));
        EXPECT_EQ(find("task-intervals-total")->property("text").toString(), "2h 5m");
        EXPECT_TRUE(find("task-working-note"));
        EXPECT_FALSE(find("task-intervals-empty"));

        // An interval being added with its stop before its start shows why it cannot be saved.
        click("task-intervals-add");
        ASSERT_TRUE(find("add-interval"));
        EXPECT_FALSE(find("task-intervals-add")->isEnabled());
        click("add-interval-stop-time");
        waitForPopupOf("time-picker-text");
        EXPECT_EQ(find("time-picker-text")->property("text").toString(), "9:30 AM");
        screenshot("task-dialog-time-picker" + suffix);
        QObject* picker = nullptr;
        for (QQuickItem* item = find("time-picker-text"); item && !picker; item = item->parentItem())
            if (item->parent() && item->parent()->inherits("QQuickPopup")) picker = item->parent();
        ASSERT_TRUE(picker);
        QMetaObject::invokeMethod(picker, "picked", Q_ARG(QString, QStringLiteral("08:00")));
        QMetaObject::invokeMethod(picker, "close");
        ASSERT_TRUE(waitUntil([&] { return !picker->property("visible").toBool(); }));
        ASSERT_TRUE(waitUntil([&] { return find("add-interval-error"); }));
        EXPECT_EQ(find("add-interval-error")->property("text").toString(),
                  "Stop time must be after the start time.");
        EXPECT_FALSE(find("add-interval-save")->isEnabled());
        reveal(find("task-working-note"));
        drainEvents();
        window->grabWindow();
        screenshot("task-dialog-sections" + suffix);

        click("task-link-1");
        EXPECT_EQ(opener->texts().value(opener->opened.size() - 1),
                  "https://wiki.example.com/payments/runbook");
        closeDialog();
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(TaskDialogView, DeletingAnIntervalAsksFirstAndCancelKeepsIt) {
    auto insert = TasksCompanion::insert(QStringLiteral("Fix the refund flow"));
    const QString id = genId();
    insert.id = id;
    await(tasks().insertTask(insert));
    TimeEntriesDao& entries = *container.read(timeEntriesDaoProvider);
    await(entries.createManualEntry(id, std::nullopt, local(2024, 3, 11, 9, 0), local(2024, 3, 11, 10, 30)));
    const QString running = await(entries.startTimer(id, std::nullopt, local(2024, 3, 12, 9, 10)));
    openEdit(*await(tasks().getTaskById(id)));
    ASSERT_TRUE(waitUntil([&] { return find("task-interval-delete-" + running); }));
    EXPECT_FALSE(find("task-interval-edit-" + running)) << "a running interval cannot be edited";
    EXPECT_TRUE(find("task-interval-running-" + running));

    click("task-interval-delete-" + running);
    waitForPopupOf("delete-interval-title");
    EXPECT_EQ(find("delete-interval-title")->property("text").toString(), "Delete running interval?");
    click("delete-interval-cancel");
    ASSERT_TRUE(waitUntil([&] { return !find("delete-interval-title"); }));
    drainEvents();
    EXPECT_TRUE(find("task-interval-" + running)) << "Cancel deletes nothing";

    click("task-interval-delete-" + running);
    waitForPopupOf("delete-interval-confirm");
    click("delete-interval-confirm");
    ASSERT_TRUE(waitUntil([&] { return !find("task-interval-" + running); }));
    EXPECT_FALSE(await(entries.getRunningEntry()));
}

} // namespace
