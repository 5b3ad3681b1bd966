// The "Add from Jira" dialog on screen, opened by name on the root navigator as the Today screen's add
// menu opens it: each state renders in both themes without a QML warning, and a ticket of the fake site
// goes all the way to a task. With ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/async/detached.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/jira/jira_lookup_dialog.h"
#include "app/core/router/root_navigator.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "app/features/jira/jira_lookup_dialog_model.h"
#include "tests/app/features/jira/jira_test_fixture.h"
#include "tests/support/app_intents.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const dialogHost = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel.Jira

ApplicationWindow {
    id: root

    width: 760
    height: 820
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

class JiraLookupDialogView : public JiraFixture {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2024, 3, 12, 9, 30)};
    ScopedClock scopedClock_{clock_};
    RootNavigator navigator;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;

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
        // Images hand their textures to the window to release on its next frame: give them that frame
        // before the window goes.
        if (window) window->grabWindow();
        window.reset();
    }

    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }

    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    // The dialog's model, inside the content the dialog loads while open.
    JiraLookupDialogModel* model() const {
        QObject* popup = dialog();
        auto* content = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
        auto* loaded = content ? content->property("item").value<QObject*>() : nullptr;
        return loaded ? loaded->findChild<JiraLookupDialogModel*>() : nullptr;
    }
    QObject* dialog() const {
        QQuickItem* loader = find(QStringLiteral("root-dialog-JiraLookupDialog"));
        auto* popup = loader ? loader->property("item").value<QObject*>() : nullptr;
        return popup && popup->property("opened").toBool() ? popup : nullptr;
    }
    void openDialog() {
        runDetached(showDialog(), QStringLiteral("The Jira dialog"));
        ASSERT_TRUE(waitUntil([&] { return dialog() && model(); }));
    }
    QCoro::Task<void> showDialog() {
        // The navigator belongs to the test.
        const std::shared_ptr<RootNavigator> unowned(&navigator, [](RootNavigator*) {});
        outcome = co_await showJiraLookupDialog(unowned, container.read(tasksDaoProvider));
        closed = true;
    }
    void settle() {
        ASSERT_TRUE(waitUntil(
            [&] { return !model()->isBusy() && model()->ticketsState() != JiraLookupDialogModel::Loading; }));
        drainEvents();
        // Let the popup grow to its new content before a picture is taken.
        window->grabWindow();
        drainEvents();
    }
    void click(const QString& name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name.toStdString();
        ASSERT_TRUE(item->isEnabled()) << name.toStdString();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
    }
    // Chooses a row of a drop-down as the user would by its list.
    void activate(const QString& name, int index) {
        QQuickItem* combo = find(name);
        ASSERT_TRUE(combo) << name.toStdString();
        QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, index));
    }
    void screenshot(const QString& name) {
        EXPECT_TRUE(saveScreenshot(window.get(), name)) << name.toStdString();
    }

    std::optional<JiraImportOutcome> outcome;
    bool closed = false;
};

} // namespace

TEST_F(JiraLookupDialogView, EachStateRendersInBothThemesWithoutWarnings) {
    QmlWarnings warnings;
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        useTheme(mode);

        // No project connected yet: only the notice, and no primary button.
        openDialog();
        settle();
        EXPECT_TRUE(find("jira-notice"));
        EXPECT_FALSE(find("jira-primary"));
        screenshot("jira-dialog-empty" + suffix);
        click("jira-close");
        ASSERT_TRUE(waitUntil([&] { return closed; }));
        EXPECT_FALSE(outcome);
        closed = false;

        if (mode == ThemeMode::light) {
            const QString id = addConnectedProject("Payments", "PAY");
            ProjectsCompanion board;
            board.id = id;
            board.jiraBoardUrl =
                QStringLiteral("https://acme.atlassian.net/jira/software/projects/PAY/boards/3");
            await(projects().updateProject(board));
            serveMyself("me-1", "Ada");
            jira.on("GET", "/rest/api/3/search/jql", [](const RecordedRequest& r) {
                if (r.queryValue("jql").contains("currentUser()"))
                    return Reply::json(200, jiraSearchJson({jiraIssueJson(
                                                "PAY-3", "Retry webhooks with backoff", "me-1", "Ada")}));
                return Reply::json(
                    200, jiraSearchJson({jiraIssueJson("PAY-12", "Refunds fail for partial captures"),
                                         jiraIssueJson("PAY-9", "Card form loses focus on error", "u-2",
                                                       "Grace Hopper")}));
            });
            jira.on("GET", "/rest/api/3/issue/PAY-404", Reply::empty(404));
        }

        openDialog();
        activate("jira-project", 0);
        settle();
        ASSERT_EQ(model()->ticketsState(), JiraLookupDialogModel::Ready);
        EXPECT_TRUE(find("jira-ticket-picker"));
        screenshot("jira-dialog-tickets" + suffix);
        auto* list = find("jira-ticket-picker")->property("popup").value<QObject*>();
        QMetaObject::invokeMethod(list, "open");
        ASSERT_TRUE(waitUntil([&] { return list->property("opened").toBool(); }));
        screenshot("jira-dialog-ticket-list" + suffix);
        QMetaObject::invokeMethod(list, "close");
        ASSERT_TRUE(waitUntil([&] { return !list->property("visible").toBool(); }));

        activate("jira-ticket-picker", 1);
        settle();
        EXPECT_TRUE(find("jira-preview"));
        EXPECT_TRUE(find("jira-assign"));
        screenshot("jira-dialog-preview" + suffix);

        model()->setQuery("PAY-404");
        click("jira-primary");
        settle();
        EXPECT_TRUE(find("jira-error"));
        screenshot("jira-dialog-error" + suffix);

        click("jira-cancel");
        ASSERT_TRUE(waitUntil([&] { return closed; }));
        closed = false;
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(JiraLookupDialogView, AddsATicketOfTheConnectedSiteAsATaskForToday) {
    QmlWarnings warnings;
    const QString projectId = addConnectedProject("Payments", "PAY");
    serveMyself("me-1", "Ada");
    jira.on("GET", "/rest/api/3/search/jql",
            Reply::json(200, jiraSearchJson({jiraIssueJson("PAY-12", "Refunds fail for partial captures")})));
    jira.on("PUT", "/rest/api/3/issue/PAY-12/assignee", Reply::empty(204));

    openDialog();
    activate("jira-project", 0);
    settle();
    activate("jira-ticket-picker", 0);
    settle();
    EXPECT_TRUE(model()->reassign()) << "an unassigned ticket starts ticked";
    click("jira-primary");
    ASSERT_TRUE(waitUntil([&] { return closed; }));

    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->created);
    EXPECT_TRUE(outcome->reassigned);
    EXPECT_EQ(outcome->issueKey, "PAY-12");
    EXPECT_EQ(outcome->task.title, "Refunds fail for partial captures");
    EXPECT_EQ(outcome->task.projectId, projectId);

    const auto put = jira.requestsTo("PUT", "/rest/api/3/issue/PAY-12/assignee");
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(put[0].header("content-type"), "application/json");
    EXPECT_EQ(put[0].header("authorization"), jiraBasic);
    EXPECT_EQ(put[0].json(), QJsonValue(QJsonObject{{"accountId", "me-1"}}));

    // The task is on today's list with its Jira link.
    const auto today = await(tasks().watchTodayWithProject(local(2024, 3, 12)).first());
    ASSERT_EQ(today.size(), 1u);
    EXPECT_EQ(today[0].task.id, outcome->task.id);
    const auto links = await(tasks().getLinksForTask(outcome->task.id));
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].externalId, "PAY-12");
    EXPECT_EQ(links[0].url, jira.baseText() + "/browse/PAY-12");
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
