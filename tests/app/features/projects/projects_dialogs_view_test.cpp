// The follow-up, code-review and review-inbox dialogs on screen in both themes, in the states they can
// be in, without a QML warning. With ORVEL_SCREENSHOT_DIR set they are saved there.
#include "app/core/async/detached.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/projects/code_review_template.h"
#include "app/core/projects/review_inbox.h"
#include "app/core/projects/task_follow_up.h"
#include "app/core/router/router.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "tests/app/features/projects/projects_dialog_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace orvel::test {
namespace {

const char* const host = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router

ApplicationWindow {
    id: root

    width: 900
    height: 860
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

class ProjectsDialogsView : public ProjectsDialogFixture {
protected:
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;
    QmlWarnings warnings;

    std::shared_ptr<RootNavigator> navigator() { return container.read(rootNavigatorKey); }

    void SetUp() override {
        QString error;
        window = showQmlWindow(engine, container, host, &error, {},
                               {{"navigator", QVariant::fromValue(navigator().get())}});
        ASSERT_TRUE(window) << error.toStdString();
        theme = themeOf(engine);
        ASSERT_TRUE(theme);
    }
    void TearDown() override {
        navigator()->dismissAll();
        drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
        if (window) window->grabWindow();
        window.reset();
        ProjectsDialogFixture::TearDown();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }
    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }
    QQuickItem* find(const QString& name) { return findVisibleItem(window.get(), name); }
    void click(const QString& name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name.toStdString();
        ASSERT_TRUE(item->isEnabled()) << name.toStdString();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
        drainEvents();
    }
    // Open, its enter transition done: a popup grabbed before that is drawn faded or not at all.
    bool dialogOpen(const QString& name) {
        QQuickItem* loader = find(QStringLiteral("root-dialog-") + name);
        QObject* popup = loader ? loader->property("item").value<QObject*>() : nullptr;
        return popup && popup->property("opened").toBool();
    }
    void open(const QString& name, QVariantMap properties = {}) {
        auto show = [](std::shared_ptr<RootNavigator> nav, QString dialog,
                       QVariantMap props) -> QCoro::Task<void> {
            const QmlComponentName component{QStringLiteral("Orvel.Projects"), dialog};
            co_await nav->show(component, std::move(props));
        };
        runDetached(show(navigator(), name, std::move(properties)), QStringLiteral("A dialog under test"));
        ASSERT_TRUE(waitUntil([&] { return dialogOpen(name); })) << name.toStdString();
    }
    void close() {
        navigator()->dismissAll();
        drainEvents();
    }
    void snap(const QString& name, ThemeMode mode) {
        drainEvents();
        const QString suffix = mode == ThemeMode::light ? QStringLiteral("-light") : QStringLiteral("-dark");
        EXPECT_TRUE(saveScreenshot(window.get(), name + suffix)) << name.toStdString();
    }
};

TaskFollowUpTarget ticket(const QString& key) {
    return {QStringLiteral("link-") + key, QStringLiteral("https://acme.atlassian.net/browse/") + key, key,
            JiraTicketRef{key, std::nullopt}};
}

TEST_F(ProjectsDialogsView, TheFollowUpDialogShowsEveryCardStateAndClosesWithItsOutcomes) {
    const JiraTransition start{"11", "Start", "In Progress", false};
    const JiraTransition done{"31", "Finish", "Done", true};
    jira->transitions = {{"ORV-1", {start, done}}, {"ORV-2", {start}}, {"ORV-5", {}}};
    jira->failures = {
        {"ORV-3", [] { throw JiraLookupException(QStringLiteral("Ticket ORV-3 was not found.")); }}};
    jira->gates.insert("ORV-4", Gate());
    const GitHubPullRequestRef pr{"github.com", "acme", "widgets", 7};
    const TaskFollowUpTargets targets{
        ticket("ORV-1"), ticket("ORV-2"),
        ticket("ORV-3"), ticket("ORV-4"),
        ticket("ORV-5"), {"link-pr", "https://github.com/acme/widgets/pull/7", pr.externalId(), pr}};
    const QVariantMap properties = taskFollowUpDialogProperties("p1", targets, "Ship the widget");
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        open("TaskFollowUpDialog", properties);
        ASSERT_TRUE(waitUntil([&] { return find("follow-up-transition-link-ORV-2") != nullptr; }));
        snap("follow-up", mode);
        close();
    }

    // Outer: the dialog has closed; inner: with outcomes.
    std::optional<std::optional<FollowUpOutcomes>> outcomes;
    auto run = [](std::shared_ptr<RootNavigator> nav, TaskFollowUpTargets t,
                  std::optional<std::optional<FollowUpOutcomes>>* out) -> QCoro::Task<void> {
        *out = co_await showTaskFollowUpDialog(std::move(nav), "p1", std::move(t), "Ship the widget");
    };
    runDetached(run(navigator(), {ticket("ORV-1")}, &outcomes), "The follow-up dialog");
    ASSERT_TRUE(waitUntil([&] { return dialogOpen("TaskFollowUpDialog"); }));
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* update = find("follow-up-update");
        return update && update->isEnabled();
    }));
    click("follow-up-update");
    ASSERT_TRUE(waitUntil([&] { return outcomes.has_value(); }));
    ASSERT_TRUE(*outcomes);
    EXPECT_EQ(followUpResultMessage(**outcomes), "ORV-1 → Done");
}

TEST_F(ProjectsDialogsView, TheCodeReviewDialogListsPullRequestsOrOffersToConnect) {
    const QString listed = addProject("Widgets");
    linkRepository(listed, "acme", "widgets");
    const QString signedOut = addProject("Enterprise tools");
    linkRepository(signedOut, "corp", "tools", "ghe.example.com");
    connectGitHub();
    lookup->open["acme/widgets"] = {pullRequest("acme", "widgets", 41, "Make the <b>widget</b> faster"),
                                    pullRequest("acme", "widgets", 42, "Fix the flaky widget test"),
                                    pullRequest("acme", "widgets", 43, "Document the widget API")};
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        open("CodeReviewTemplateDialog");
        ASSERT_TRUE(waitUntil([&] { return find("task-project-chip-" + listed) != nullptr; }));
        EXPECT_TRUE(find("code-review-target-field")->hasActiveFocus()) << "a pasted link goes in at once";
        snap("code-review-empty", mode);
        click("task-project-chip-" + listed);
        ASSERT_TRUE(waitUntil([&] { return find("github-pr-option-acme/widgets#42") != nullptr; }));
        click("github-pr-option-acme/widgets#42");
        snap("code-review-pull-requests", mode);
        click("task-project-chip-" + signedOut);
        ASSERT_TRUE(waitUntil([&] { return find("code-review-connect-ghe.example.com") != nullptr; }));
        snap("code-review-connect", mode);
        close();
    }
}

TEST_F(ProjectsDialogsView, TheReviewInboxShowsLoadingNotConnectedAndAHostError) {
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        open("ReviewInboxDialog");
        ASSERT_TRUE(
            waitUntil([&] { return find("review-inbox-message") != nullptr && reviews->calls.empty(); }));
        snap("review-inbox-not-connected", mode);
        close();
    }

    connectGitHub();
    connectGitHub("ghe.example.com");
    const QString project = addProject("Widgets");
    linkRepository(project, "acme", "widgets");
    reviews->result.pullRequests = {pullRequest("acme", "widgets", 41, "Make the <b>widget</b> faster"),
                                    pullRequest("other", "lib", 3,
                                                "Bump the parser to the version that reads "
                                                "every file the old one refused")};
    reviews->result.errorsByHost = {{"ghe.example.com", "Bad credentials"}};
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        reviews->gate = Gate();
        reviews->calls.clear();
        open("ReviewInboxDialog");
        ASSERT_TRUE(waitUntil([&] { return reviews->calls.size() == 1; }));
        snap("review-inbox-loading", mode);
        reviews->gate->open();
        ASSERT_TRUE(waitUntil([&] { return find("review-inbox-host-error") != nullptr; }));
        click("review-inbox-estimate-acme/widgets#41-60");
        snap("review-inbox-list", mode);
        close();
    }
}

} // namespace
} // namespace orvel::test
