// Projects and code reviews in the running app, over a fresh database and two fakes on 127.0.0.1: a Jira
// site and GitHub. A project made at "/projects" tests its Jira connection and links a typed repository
// (connecting GitHub with a token on the way); Today's "Code review" lists the repository's open pull
// request and makes the task; completing the task offers to update the pull request, and the comment
// typed in the follow-up reaches GitHub.
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/github_client/github_providers.h"
#include "app/core/storage/secure_token_store.h"
#include "app/core/theme/theme.h"
#include "app/shared/widgets/layout/external_link.h"
#include "app/shell/app_runtime.h"
#include "engine/engine.h"
#include "tests/support/app_window.h"
#include "tests/support/fake_link_opener.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace orvel;
using test::waitUntil;

namespace {

const QString jiraEmail = QStringLiteral("ada@example.com");
const QString jiraToken = QStringLiteral("jira-s3cret-token");
const QString githubToken = QStringLiteral("ghp_fakeToken123");
const QString prTitle = QStringLiteral("Fix the widget cache");
const QString comment = QStringLiteral("Looks good, shipping it.");

QQuickItem* findVisible(QQuickItem* item, const std::function<bool(QQuickItem*)>& matches) {
    if (!item || !item->isVisible()) return nullptr;
    if (matches(item)) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findVisible(child, matches)) return found;
    return nullptr;
}

class ProjectsInTheApp : public ::testing::Test {
protected:
    test::QmlWarnings warnings;
    QTemporaryDir folder;
    test::TestHttpServer jira;
    test::TestHttpServer github;
    std::shared_ptr<InMemoryTokenStore> tokens = std::make_shared<InMemoryTokenStore>();
    std::shared_ptr<test::FakeLinkOpener> browser = std::make_shared<test::FakeLinkOpener>();
    QList<QUrl> githubPagesOpened;
    QQuickWindow window;
    engine::Engine engine{&window};
    std::unique_ptr<AppRuntime> runtime;
    std::optional<QCoro::Task<void>> running;

    void SetUp() override {
        jira.on("GET", "/rest/api/3/myself",
                test::Reply::json(200, QJsonObject{{"accountId", "5b10ac8d82e05b22cc7d4ef5"},
                                                   {"displayName", "Ada Lovelace"}}));
        github.on("GET", "/user", test::Reply::json(200, QJsonObject{{"login", "octo"}}));
        github.on("GET", "/repos/acme/widgets/pulls",
                  test::Reply::json(
                      200, QJsonArray{QJsonObject{{"number", 7},
                                                  {"title", prTitle},
                                                  {"state", "open"},
                                                  {"user", QJsonObject{{"login", "grace"}}},
                                                  {"html_url", "https://github.com/acme/widgets/pull/7"}}}));
        github.on("POST", "/repos/acme/widgets/issues/7/comments",
                  test::Reply::json(201, QJsonObject{{"id", 1}}));

        window.resize(1280, 860);
        AppRuntime::Options options;
        options.resolveAppDataDirectory = [path = folder.path()] { return test::appDataIn(path); };
        options.overrides.push_back(tokenStoreProvider.overrideWithValue(tokens));
        // github.com's API answers from the fake; the web pages keep their public addresses.
        options.overrides.push_back(githubEndpointsProvider.overrideWithValue(
            GitHubEndpoints{QStringLiteral("http"), github.port(), QStringLiteral("github.com"),
                            QStringLiteral("127.0.0.1")}));
        // No OAuth app in this build: connecting asks for a personal access token.
        options.overrides.push_back(githubOAuthConfigProvider.overrideWithValue(GitHubOAuthConfig{}));
        options.overrides.push_back(
            githubUrlOpenerProvider.overrideWithValue(ExternalUrlOpener([this](const QUrl& url) {
                githubPagesOpened << url;
                return true;
            })));
        options.overrides.push_back(urlOpenerProvider.overrideWithValue(browser->asUrlOpener()));
        runtime = std::make_unique<AppRuntime>(engine, std::move(options));
        running.emplace(runtime->run());
        ASSERT_TRUE(waitUntil([&] { return runtime->views() != nullptr; }));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        if (auto* theme =
                runtime->qmlEngine()->singletonInstance<Theme*>(qmlTypeId("Orvel.Theme", 1, 0, "Theme")))
            theme->setAnimated(false);
    }

    void TearDown() override {
        if (runtime) runtime->shutdown();
        window.grabWindow();
        test::drainEvents();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }

    QQuickItem* root() {
        QQuickItem* item = window.contentItem();
        while (item->parentItem())
            item = item->parentItem();
        return item;
    }
    QQuickItem* find(const QString& name) { return test::findVisibleItem(&window, name); }
    QQuickItem* findPrefixed(const QString& prefix) {
        return findVisible(root(), [&](QQuickItem* item) { return item->objectName().startsWith(prefix); });
    }
    // The first visible item under `under` that shows exactly this text.
    static QQuickItem* showing(QQuickItem* under, const QString& text) {
        return findVisible(under,
                           [&](QQuickItem* item) { return item->property("text").toString() == text; });
    }
    QQuickItem* showing(const QString& text) { return showing(root(), text); }
    QString textOf(const QString& name) {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    bool snackShows(const QString& text) { return showing(find(QStringLiteral("snack-bar")), text); }
    QObject* dialog(const QString& name) {
        QQuickItem* loader = find(QStringLiteral("root-dialog-") + name);
        return loader ? loader->property("item").value<QObject*>() : nullptr;
    }
    bool dialogOpen(const QString& name) {
        QObject* popup = dialog(name);
        return popup && popup->property("opened").toBool();
    }
    // Closed and faded out: nothing of it covers the window any more.
    bool dialogGone(const QString& name) {
        QObject* popup = dialog(name);
        return !popup || !popup->property("visible").toBool();
    }

    // Scrolls every view around the item until it shows, as the user would before clicking it.
    static void reveal(QQuickItem* item) {
        for (QQuickItem* view = item->parentItem(); view; view = view->parentItem()) {
            if (!view->inherits("QQuickFlickable")) continue;
            auto* content = view->property("contentItem").value<QQuickItem*>();
            const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
            const qreal shownTop = view->property("contentY").toReal();
            if (top >= shownTop && top + item->height() <= shownTop + view->height()) continue;
            const qreal last = std::max(0.0, view->property("contentHeight").toReal() - view->height());
            view->setProperty("contentY",
                              std::clamp(top + item->height() / 2 - view->height() / 2, 0.0, last));
        }
        test::drainEvents();
    }

    void click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) {
        ASSERT_TRUE(item);
        reveal(item);
        ASSERT_TRUE(item->isEnabled()) << item->objectName().toStdString();
        test::clickCentre(&window, item, button);
    }
    void click(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return find(name) && find(name)->isEnabled(); })) << name.toStdString();
        click(find(name));
    }
    // Clicks into the field and types the text key by key, as the user does.
    void type(const QString& name, const QString& text) {
        click(name);
        QQuickItem* field = find(name);
        ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); })) << name.toStdString();
        for (const QChar c : text)
            QTest::keyClick(&window, c.toLatin1());
        test::drainEvents();
    }

    // The title of the group on the Projects screen that holds the item.
    static QString groupTitleOf(QQuickItem* item) {
        for (; item; item = item->parentItem()) {
            const QVariantMap data = item->property("modelData").toMap();
            if (data.contains(QStringLiteral("title")) && data.contains(QStringLiteral("projects")))
                return data.value(QStringLiteral("title")).toString();
        }
        return {};
    }

    // Everything the app wrote to its folder (the database and its journal), to look for secrets in.
    QByteArray storedBytes() {
        QByteArray all;
        QDirIterator files(folder.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly)) all += file.readAll();
        }
        return all;
    }
};

} // namespace

TEST_F(ProjectsInTheApp, AProjectsPullRequestBecomesAReviewTaskWhoseCompletionCommentsOnIt) {
    // Projects: a new project with a tested Jira connection and a typed repository.
    click(QStringLiteral("sidebar-item-Projects"));
    ASSERT_TRUE(waitUntil([&] { return find("projects-empty"); })) << "a fresh database has no projects";
    click(QStringLiteral("projects-new"));
    ASSERT_TRUE(waitUntil([&] { return dialogOpen("ProjectEditorDialog"); }));
    EXPECT_EQ(textOf("project-editor-title"), "New project");
    type(QStringLiteral("project-name-field"), QStringLiteral("Widgets"));
    type(QStringLiteral("project-jira-site-field"), jira.baseText());
    type(QStringLiteral("project-jira-email-field"), jiraEmail);
    type(QStringLiteral("project-jira-token-field"), jiraToken);
    click(QStringLiteral("project-jira-test"));
    ASSERT_TRUE(waitUntil([&] { return textOf("project-jira-status") == "Connected as Ada Lovelace."; }))
        << textOf("project-jira-status").toStdString();
    type(QStringLiteral("project-github-repo-field"), QStringLiteral("acme/widgets"));
    EXPECT_TRUE(test::saveScreenshot(&window, QStringLiteral("projects-in-app-editor")));

    // Saving links the typed repository; github.com has no connection yet, so its token comes first.
    click(QStringLiteral("project-submit"));
    ASSERT_TRUE(waitUntil([&] { return dialogOpen("GitHubTokenDialog"); }));
    type(QStringLiteral("github-token-field"), githubToken);
    EXPECT_TRUE(test::saveScreenshot(&window, QStringLiteral("projects-in-app-github-token")));
    click(QStringLiteral("github-token-connect"));
    ASSERT_TRUE(waitUntil([&] { return dialogGone("ProjectEditorDialog"); }))
        << textOf("project-editor-error").toStdString();
    EXPECT_TRUE(dialogGone("GitHubTokenDialog"));

    ASSERT_TRUE(waitUntil([&] { return findPrefixed(QStringLiteral("project-row-")); }));
    QQuickItem* row = findPrefixed(QStringLiteral("project-row-"));
    const QString projectId = row->objectName().mid(QStringLiteral("project-row-").size());
    EXPECT_EQ(groupTitleOf(row), "Unfiled");
    EXPECT_TRUE(showing(row, QStringLiteral("Widgets")));
    EXPECT_TRUE(waitUntil([&] { return showing(row, QStringLiteral("Owner · 0 tasks")); }));
    EXPECT_EQ(textOf("projects-count"), "1 project");
    EXPECT_TRUE(test::saveScreenshot(&window, QStringLiteral("projects-in-app-list")));

    ProviderContainer& container = *runtime->container();
    const auto repositories =
        test::await(container.read(projectsDaoProvider)->getGithubRepositoriesForProject(projectId));
    ASSERT_EQ(repositories.size(), 1u);
    EXPECT_EQ(repositories[0].host, "github.com");
    EXPECT_EQ(repositories[0].owner + "/" + repositories[0].repo, "acme/widgets");
    EXPECT_EQ(tokens->entries().value(QStringLiteral("jira_api_token_") + projectId), jiraToken);
    EXPECT_TRUE(std::any_of(tokens->entries().cbegin(), tokens->entries().cend(),
                            [](const QString& value) { return value == githubToken; }));

    // Today: "Code review" lists the project's open pull request and creates the task.
    click(QStringLiteral("sidebar-item-Today"));
    click(QStringLiteral("today-add-options"));
    click(QStringLiteral("add-menu-code-review"));
    ASSERT_TRUE(waitUntil([&] { return dialogOpen("CodeReviewTemplateDialog"); }));
    click(QStringLiteral("task-project-chip-") + projectId);
    const QString option = QStringLiteral("github-pr-option-acme/widgets#7");
    ASSERT_TRUE(waitUntil([&] { return find(option); }))
        << textOf("code-review-lookup-message").toStdString();
    EXPECT_TRUE(showing(find(option), QStringLiteral("acme/widgets#7 ") + prTitle));
    click(option);
    ASSERT_TRUE(waitUntil([&] { return find("code-review-resolved"); }));
    EXPECT_EQ(textOf("code-review-target-field"), "https://github.com/acme/widgets/pull/7");
    EXPECT_EQ(textOf("code-review-title-field"), QStringLiteral("Review ") + prTitle);
    EXPECT_TRUE(test::saveScreenshot(&window, QStringLiteral("projects-in-app-code-review")));
    click(QStringLiteral("code-review-create"));
    ASSERT_TRUE(waitUntil([&] { return dialogGone("CodeReviewTemplateDialog"); }));
    EXPECT_TRUE(waitUntil([&] { return snackShows(QStringLiteral("Code review task added")); }));
    // The new task opens in the editor; closing it keeps the task as made.
    ASSERT_TRUE(waitUntil([&] { return dialogOpen("TaskDialog"); }));
    EXPECT_EQ(textOf("task-title-field"), QStringLiteral("Review ") + prTitle);
    click(QStringLiteral("task-dialog-close"));
    ASSERT_TRUE(waitUntil([&] { return dialogGone("TaskDialog"); }));

    // Completing it from the row's menu offers to update the pull request.
    const auto taskRow = [&] {
        return findVisible(root(), [&](QQuickItem* item) {
            return item->objectName().startsWith(QStringLiteral("task-row-")) &&
                   item->property("title").toString() == QStringLiteral("Review ") + prTitle;
        });
    };
    ASSERT_TRUE(waitUntil([&] { return taskRow(); }));
    click(taskRow(), Qt::RightButton);
    click(QStringLiteral("task-row-action-toggleDone"));
    const QString offer = QStringLiteral("Done — update acme/widgets#7?");
    ASSERT_TRUE(waitUntil([&] { return snackShows(offer); }));
    EXPECT_TRUE(test::saveScreenshot(&window, QStringLiteral("projects-in-app-offer")));
    QQuickItem* update = showing(find(QStringLiteral("snack-bar")), QStringLiteral("Update"));
    click(update);

    // The follow-up: the comment typed on the pull request's card goes to GitHub.
    ASSERT_TRUE(waitUntil([&] { return dialogOpen("TaskFollowUpDialog"); }));
    ASSERT_TRUE(waitUntil([&] { return findPrefixed(QStringLiteral("follow-up-comment-")); }));
    const QString commentField = findPrefixed(QStringLiteral("follow-up-comment-"))->objectName();
    type(commentField, comment);
    const QString linkId = commentField.mid(QStringLiteral("follow-up-comment-").size());
    EXPECT_TRUE(find(QStringLiteral("follow-up-apply-") + linkId)->property("checked").toBool())
        << "a typed comment ticks its card";
    EXPECT_TRUE(test::saveScreenshot(&window, QStringLiteral("projects-in-app-follow-up")));
    click(QStringLiteral("follow-up-update"));
    ASSERT_TRUE(waitUntil([&] { return dialogGone("TaskFollowUpDialog"); }));
    EXPECT_TRUE(waitUntil([&] { return snackShows(QStringLiteral("Commented on acme/widgets#7")); }));
    EXPECT_TRUE(test::saveScreenshot(&window, QStringLiteral("projects-in-app-commented")));

    // What the fakes saw: the comment, each credential only at its own service, and no browser.
    const auto posted = github.requestsTo("POST", "/repos/acme/widgets/issues/7/comments");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].json().toObject().value("body").toString(), comment);
    EXPECT_EQ(github.count("GET", "/repos/acme/widgets/pulls"), 1);
    const QByteArray jiraAuthorization = "Basic " + (jiraEmail + u':' + jiraToken).toUtf8().toBase64();
    ASSERT_FALSE(jira.requests().empty());
    for (const auto& request : jira.requests())
        EXPECT_EQ(request.header("authorization"), jiraAuthorization) << request.path.toStdString();
    ASSERT_FALSE(github.requests().empty());
    for (const auto& request : github.requests()) {
        EXPECT_EQ(request.header("authorization"), "Bearer " + githubToken.toUtf8())
            << request.path.toStdString();
        EXPECT_FALSE(request.body.contains(jiraToken.toUtf8()));
    }
    EXPECT_TRUE(browser->opened.isEmpty());
    EXPECT_TRUE(githubPagesOpened.isEmpty());
    // Both secrets live in the keychain alone.
    const QByteArray stored = storedBytes();
    EXPECT_FALSE(stored.contains(jiraToken.toUtf8()));
    EXPECT_FALSE(stored.contains(githubToken.toUtf8()));
}
