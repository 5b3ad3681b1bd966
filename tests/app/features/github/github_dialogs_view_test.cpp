// Connecting GitHub hosts on screen: the connect flow opens the token dialog or the device-flow dialog
// on the root navigator as the project editor would, and the Source Control pane lists connections. Each
// renders in both themes without a QML warning. With ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/async/detached.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/github_client/github_connect.h"
#include "app/core/router/root_navigator.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "app/features/github/github_device_flow_dialog_model.h"
#include "app/features/github/github_token_dialog_model.h"
#include "tests/app/core/github_client/github_test_fixture.h"
#include "tests/support/app_intents.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const host = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel.Github

ApplicationWindow {
    id: root

    width: 720
    height: 720
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    property RootNavigator navigator
    property bool showSettings: false

    SnackBarMessenger {
        id: snackMessenger
    }

    Loader {
        active: root.showSettings
        x: 24
        y: 24
        width: root.width - 48
        sourceComponent: GitHubSettingsSection {
            messenger: snackMessenger
        }
    }

    SnackBarHost {
        messenger: snackMessenger
        anchors.fill: parent
    }

    RootDialogHost {
        anchors.fill: parent
        navigator: root.navigator
    }
}
)";

QJsonObject deviceCodeJson() {
    return {{"device_code", "dev-123"},
            {"user_code", "WDJB-MJHT"},
            {"verification_uri", "https://127.0.0.1/login/device"},
            {"expires_in", 900},
            {"interval", 5}};
}

class GitHubDialogsView : public GitHubFixture {
protected:
    RootNavigator navigator;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;
    std::optional<GitHubVerificationSuccess> outcome;
    bool closed = false;

    void SetUp() override {
        navigator.setIntents(test::appIntents());
        QString error;
        window = showQmlWindow(engine, container, host, &error, {},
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

    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }

    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    QObject* dialog(const QString& name) const {
        QQuickItem* loader = find("root-dialog-" + name);
        auto* popup = loader ? loader->property("item").value<QObject*>() : nullptr;
        return popup && popup->property("opened").toBool() ? popup : nullptr;
    }
    template <typename M> M* model(const QString& name) const {
        QObject* popup = dialog(name);
        return popup ? popup->findChild<M*>() : nullptr;
    }

    void connectHost(const QString& name) {
        outcome.reset();
        closed = false;
        runDetached(runConnect(name), QStringLiteral("Connecting GitHub"));
    }
    QCoro::Task<void> runConnect(QString name) {
        const std::shared_ptr<RootNavigator> unowned(&navigator, [](RootNavigator*) {});
        outcome = co_await connectGitHubHost(unowned, container.read(githubConnectionServiceProvider),
                                             container.read(githubUrlOpenerProvider), name);
        closed = true;
    }

    void settle() {
        drainEvents();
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
    void screenshot(const QString& name) {
        EXPECT_TRUE(saveScreenshot(window.get(), name)) << name.toStdString();
    }
    // Moves the clock on a second at a time (the device flow's waits) until the condition holds.
    bool advanceUntil(const std::function<bool()>& condition) {
        for (int step = 0; step < 2000 && !condition(); ++step) {
            if (clock_.pendingTimers() > 0) clock_.advance(std::chrono::seconds(1));
            QTest::qWait(2);
        }
        return condition();
    }
};

} // namespace

TEST_F(GitHubDialogsView, AHostWithoutAnOAuthAppConnectsWithAVerifiedToken) {
    QmlWarnings warnings;
    github.on("GET", "/user", [](const RecordedRequest& r) {
        return r.header("authorization") == "Bearer " + githubToken.toUtf8()
                   ? Reply::json(200, QJsonObject{{"login", "octo"}})
                   : Reply::empty(403);
    });
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        useTheme(mode);
        github.clearRequests();
        connectHost("LocalHost");
        ASSERT_TRUE(waitUntil([&] { return model<GitHubTokenDialogModel>("GitHubTokenDialog"); }));
        auto* form = model<GitHubTokenDialogModel>("GitHubTokenDialog");
        EXPECT_EQ(form->title(), "Connect localhost");
        settle();
        screenshot("github-token-fine-grained" + suffix);

        // A blank token is refused without a request.
        form->setToken("   ");
        click("github-token-connect");
        ASSERT_TRUE(waitUntil([&] { return form->error() == "Enter a GitHub token."; }));
        EXPECT_TRUE(github.requests().empty());

        form->setTokenKind("classic");
        form->setToken("ghp_wrong");
        click("github-token-connect");
        ASSERT_TRUE(waitUntil(
            [&] { return form->error() == "GitHub rejected that token. Check the token and scopes."; }));
        EXPECT_FALSE(form->busy());
        settle();
        screenshot("github-token-classic-error" + suffix);
        click("github-token-cancel");
        ASSERT_TRUE(waitUntil([&] { return closed; }));
        EXPECT_FALSE(outcome);
    }

    connectHost("localhost");
    ASSERT_TRUE(waitUntil([&] { return model<GitHubTokenDialogModel>("GitHubTokenDialog"); }));
    model<GitHubTokenDialogModel>("GitHubTokenDialog")->setToken(" " + githubToken + " ");
    click("github-token-connect");
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(outcome, GitHubVerificationSuccess{"octo"});
    const auto row = await(connectionsDao().getConnection(publicHost));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->authMethod, GithubAuthMethod::pat);
    EXPECT_EQ(tokens->entries().value("github_api_token_localhost"), githubToken);
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(GitHubDialogsView, TheTokenKindChangesTheInstructionsPermissionsLinkAndHint) {
    connectHost("ghe.corp.io");
    ASSERT_TRUE(waitUntil([&] { return model<GitHubTokenDialogModel>("GitHubTokenDialog"); }));
    auto* form = model<GitHubTokenDialogModel>("GitHubTokenDialog");
    const auto labels = [&] {
        QStringList out;
        for (const QVariant& row : form->permissions())
            out << row.toMap().value("label").toString();
        return out;
    };

    EXPECT_EQ(form->instruction(), "Create a fine-grained Personal Access Token on ghe.corp.io with these "
                                   "settings, then paste it below:");
    EXPECT_EQ(labels(), (QStringList{"Resource owner", "Repository access", "Pull requests", "Metadata"}));
    // Posting the comment of a completed review needs write access to pull requests.
    EXPECT_TRUE(form->permissions()[2].toMap().value("value").toString().startsWith("Read and write"));
    EXPECT_EQ(form->linkText(), "Create a token on ghe.corp.io");
    EXPECT_EQ(form->hint(), "github_pat_…");
    click("github-token-link");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].path(), "/settings/personal-access-tokens/new");

    click("github-token-kind-classic");
    EXPECT_EQ(form->tokenKind(), "classic");
    EXPECT_EQ(form->instruction(),
              "Create a classic Personal Access Token on ghe.corp.io with this scope, then paste it below:");
    EXPECT_EQ(labels(), QStringList{"repo"});
    EXPECT_EQ(form->linkText(), "Create a classic token on ghe.corp.io");
    EXPECT_EQ(form->hint(), "ghp_…");
    browserWorks = false;
    click("github-token-link");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].path(), "/settings/tokens/new");
    EXPECT_EQ(QUrlQuery(opened[1]).queryItemValue("scopes"), "repo");
    EXPECT_EQ(form->error(), "Couldn't open GitHub. Create the token manually with the permissions above.");
}

TEST_F(GitHubDialogsView, TheDeviceFlowShowsTheCodeAndCancellingStopsPolling) {
    QmlWarnings warnings;
    github.on("POST", "/login/device/code", Reply::json(200, deviceCodeJson()));
    github.on("POST", "/login/oauth/access_token",
              Reply::json(200, QJsonObject{{"error", "authorization_pending"}}));
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        useTheme(mode);
        opened.clear();
        github.clearRequests();
        QGuiApplication::clipboard()->clear();
        connectHost(enterpriseHost);
        ASSERT_TRUE(waitUntil([&] { return model<GitHubDeviceFlowDialogModel>("GitHubDeviceFlowDialog"); }));
        auto* flow = model<GitHubDeviceFlowDialogModel>("GitHubDeviceFlowDialog");
        EXPECT_EQ(flow->userCode(), "WDJB-MJHT");
        EXPECT_TRUE(flow->copied());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "WDJB-MJHT");
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], QUrl("https://127.0.0.1/login/device"));

        ASSERT_TRUE(advanceUntil([&] { return github.count("POST", "/login/oauth/access_token") == 2; }));
        browserWorks = false;
        click("github-open");
        EXPECT_EQ(flow->error(), "Couldn't open GitHub automatically.");
        browserWorks = true;
        settle();
        screenshot("github-device-flow" + suffix);

        click("github-device-cancel");
        ASSERT_TRUE(waitUntil([&] { return closed; }));
        EXPECT_FALSE(outcome);
        const int polls = github.count("POST", "/login/oauth/access_token");
        clock_.advance(std::chrono::minutes(5));
        drainEvents();
        QTest::qWait(50);
        EXPECT_EQ(github.count("POST", "/login/oauth/access_token"), polls);
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(GitHubDialogsView, TheDeviceFlowClosesWithTheLoginOnceGitHubConfirms) {
    github.on("POST", "/login/device/code", Reply::json(200, deviceCodeJson()));
    github.enqueue("POST", "/login/oauth/access_token",
                   Reply::json(200, QJsonObject{{"error", "authorization_pending"}}));
    github.on("POST", "/login/oauth/access_token",
              Reply::json(200, QJsonObject{{"access_token", "gho_device"}}));
    github.on("GET", "/api/v3/user", Reply::json(200, QJsonObject{{"login", "octo"}}));

    connectHost("127.0.0.1");
    ASSERT_TRUE(advanceUntil([&] { return closed; }));
    EXPECT_EQ(outcome, GitHubVerificationSuccess{"octo"});
    EXPECT_EQ(await(connectionsDao().getConnection(enterpriseHost))->authMethod, GithubAuthMethod::device);
}

TEST_F(GitHubDialogsView, ADeviceFlowThatCannotStartSaysWhyAndGivesNothing) {
    QmlWarnings warnings;
    github.on("POST", "/login/device/code", Reply::empty(503));
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        connectHost(enterpriseHost);
        ASSERT_TRUE(waitUntil([&] { return dialog("GitHubAlertDialog"); }));
        EXPECT_EQ(dialog("GitHubAlertDialog")->property("title").toString(), "Connect GitHub");
        EXPECT_EQ(dialog("GitHubAlertDialog")->property("message").toString(),
                  "GitHub returned 503. Try again later.");
        settle();
        screenshot(mode == ThemeMode::dark ? "github-alert-dark" : "github-alert-light");
        click("github-alert-ok");
        ASSERT_TRUE(waitUntil([&] { return closed; }));
        EXPECT_FALSE(outcome);
        EXPECT_FALSE(dialog("GitHubDeviceFlowDialog"));
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(GitHubDialogsView, TheSettingsPaneListsConnectionsAndRevokeRemovesOneAtOnce) {
    QmlWarnings warnings;
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        useTheme(mode);
        window->setProperty("showSettings", true);
        ASSERT_TRUE(waitUntil([&] { return find("github-no-connections"); }));
        settle();
        EXPECT_GT(find("github-no-connections")->height(), 40) << "the message has its lines";
        screenshot("github-settings-empty" + suffix);

        await(connection()->saveConnection("GitHub.com", QStringLiteral("octo"), GithubAuthMethod::device,
                                           "t1"));
        await(connection()->saveConnection("ghe.corp.io", std::nullopt, GithubAuthMethod::pat, "t2"));
        ASSERT_TRUE(waitUntil([&] { return find("github-revoke-ghe.corp.io"); }));
        settle();
        EXPECT_GT(find("github-connections")->height(), 100) << "both hosts have their rows";
        screenshot("github-settings-list" + suffix);

        click("github-revoke-github.com");
        ASSERT_TRUE(waitUntil([&] { return !find("github-revoke-github.com"); }));
        EXPECT_TRUE(find("github-revoke-ghe.corp.io"));
        EXPECT_FALSE(tokens->entries().contains("github_api_token_github.com"));
        EXPECT_FALSE(await(connection()->hasConnection("github.com")));
        settle();
        screenshot("github-settings-revoked" + suffix);

        await(connection()->clear("ghe.corp.io"));
        window->setProperty("showSettings", false);
        drainEvents();
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(GitHubDialogsView, AHostConnectedWithATokenFindsTheReviewRequestsOfALinkedRepository) {
    github.on("GET", "/user", Reply::json(200, QJsonObject{{"login", "octo"}}));
    github.on("GET", "/search/issues",
              Reply::json(200, QJsonObject{{"items", QJsonArray{searchItem(31, "Add retries", "team", "app",
                                                                           publicHost)}}}));

    // A project links a repository on a host that is not connected yet; the token dialog connects it.
    auto project = ProjectsCompanion::insert("Payments");
    project.id = QStringLiteral("p1");
    await(projects().insertProject(project));
    const auto link = GithubRepositoryLinkParser::parse("https://LocalHost/Team/App/pull/3");
    ASSERT_TRUE(link);
    await(projects().replaceGithubRepositories("p1", {*link}));
    connectHost(link->host);
    ASSERT_TRUE(waitUntil([&] { return model<GitHubTokenDialogModel>("GitHubTokenDialog"); }));
    model<GitHubTokenDialogModel>("GitHubTokenDialog")->setToken(githubToken);
    click("github-token-connect");
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    ASSERT_EQ(outcome, GitHubVerificationSuccess{"octo"});

    QStringList hosts;
    for (const ProjectGithubRepository& repository : await(projects().getGithubRepositoriesForProject("p1")))
        if (!hosts.contains(repository.host)) hosts << repository.host;
    const GitHubReviewRequests found = await(reviews()->listReviewRequests(hosts));
    EXPECT_TRUE(found.errorsByHost.isEmpty());
    ASSERT_EQ(found.pullRequests.size(), 1u);
    EXPECT_EQ(found.pullRequests[0].label(), "team/app#31 Add retries");
    EXPECT_EQ(GitHubPullRequestRef::parse("#31", await(projects().getGithubRepositoriesForProject("p1"))),
              found.pullRequests[0].ref());
}
