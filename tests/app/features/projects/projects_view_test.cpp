// The Projects screen and the project editor on screen, in both themes and at a narrow and a wide size,
// without a QML warning. With ORVEL_SCREENSHOT_DIR set they are saved there.
#include "app/core/async/detached.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/router/router.h"
#include "app/core/state/view_model.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/theme/theme.h"
#include "app/features/projects/project_editor_model.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const host = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel.Projects

ApplicationWindow {
    id: root

    width: 1100
    height: 820
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    property RootNavigator navigator

    ProjectsScreen {
        anchors.fill: parent
    }

    RootDialogHost {
        anchors.fill: parent
        navigator: root.navigator
    }
}
)";

class ProjectsView : public ::testing::Test {
protected:
    QTemporaryDir dir{scratchTemplate()};
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path())}};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;

    std::shared_ptr<RootNavigator> navigator() { return container.read(rootNavigatorKey); }
    ProjectsDao& projects() { return *container.read(projectsDaoProvider); }

    void show() {
        QString error;
        window = showQmlWindow(engine, container, host, &error, {},
                               {{"navigator", QVariant::fromValue(navigator().get())}});
        ASSERT_TRUE(window) << error.toStdString();
        theme = themeOf(engine);
    }
    void TearDown() override {
        navigator()->dismissAll();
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
    void snap(const QString& name) {
        drainEvents();
        EXPECT_TRUE(saveScreenshot(window.get(), name)) << name.toStdString();
    }
    QQuickItem* find(const QString& name) { return findVisibleItem(window.get(), name); }
    // Presses a button wherever the scroll position left it.
    void press(const QString& name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name.toStdString();
        ASSERT_TRUE(QMetaObject::invokeMethod(item, "clicked")) << name.toStdString();
        drainEvents();
    }
    // Open, its enter transition done: a popup grabbed before that is drawn faded or not at all.
    bool dialogOpen(const QString& name) {
        QQuickItem* loader = find(QStringLiteral("root-dialog-") + name);
        QObject* popup = loader ? loader->property("item").value<QObject*>() : nullptr;
        return popup && popup->property("opened").toBool();
    }

    QString addProject(const QString& name, const std::optional<QString>& spaceId, ProjectStatus status,
                       const QString& description = {}) {
        auto row = ProjectsCompanion::insert(name);
        const QString id = genId();
        row.id = id;
        row.spaceId = spaceId;
        row.status = status;
        row.color = QStringLiteral("#C45B79");
        if (!description.isEmpty()) row.description = description;
        await(projects().insertProject(row));
        return id;
    }
    void addSpace(const QString& id, const QString& name, const QString& color) {
        auto insert = [id, name, color](SqlConnection& c) {
            c.execute(
                QStringLiteral("INSERT INTO spaces (id, name, color, sort_order, created_at, updated_at) "
                               "VALUES (?, ?, ?, 1, 0, 0)"),
                {id, name, color});
        };
        await(container.read(appDatabaseProvider)->run(std::move(insert)));
    }
};

TEST_F(ProjectsView, TheEmptyScreenOffersANewProject) {
    QmlWarnings warnings;
    show();
    ASSERT_TRUE(waitUntil([&] { return find("projects-empty") != nullptr; }));
    snap("projects-empty-light");
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(ProjectsView, GroupsRenderInBothThemesAndSizesAndTheEditorOpens) {
    QmlWarnings warnings;
    addSpace("s1", "Client work", "#3E8E7E");
    addProject("Widgets <b>v2</b>", "s1", ProjectStatus::active, "The widget rewrite");
    addProject("Old site", "s1", ProjectStatus::archived);
    const QString loose = addProject("Side project", std::nullopt, ProjectStatus::paused);
    await(projects().insertGithubRepository(
        loose, {"github.com", "acme", "widgets", "https://github.com/acme/widgets"}, 0));
    show();
    ASSERT_TRUE(waitUntil([&] { return find("project-row-" + loose) != nullptr; }));
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        const QString suffix = mode == ThemeMode::light ? "light" : "dark";
        for (const int width : {500, 1100}) {
            window->resize(width, 820);
            snap(QStringLiteral("projects-%1-%2").arg(width).arg(suffix));
        }
        // Tall enough for the whole editor, the Jira error and the repositories included.
        window->resize(1100, 1500);
        const Project project = *await(projects().getProjectById(loose));
        auto openEditor = [](std::shared_ptr<RootNavigator> nav, Project p) -> QCoro::Task<void> {
            co_await showEditProjectDialog(std::move(nav), std::move(p));
        };
        runDetached(openEditor(navigator(), project), "The project editor");
        ASSERT_TRUE(waitUntil([&] { return dialogOpen("ProjectEditorDialog"); }));
        ASSERT_TRUE(waitUntil([&] { return find("remove-github-repo-github.com/acme/widgets") != nullptr; }));
        EXPECT_TRUE(find("project-name-field")->hasActiveFocus()) << "typing goes to the name at once";
        // Testing without a site, e-mail or token: the Jira section shows its error.
        press("project-jira-test");
        ASSERT_TRUE(waitUntil([&] {
            QQuickItem* status = find("project-jira-status");
            return status && !status->property("text").toString().isEmpty();
        }));
        snap("project-editor-" + suffix);
        navigator()->dismissAll();
        ASSERT_TRUE(waitUntil([&] { return find("project-editor-title") == nullptr; }));
        window->resize(1100, 820);
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(ProjectsView, TheDeleteConfirmationRenders) {
    QmlWarnings warnings;
    show();
    QVariantMap properties{{"title", deleteProjectTitle("Widgets")},
                           {"message", deleteProjectMessage({2, 1, 3})}};
    auto confirm = [](std::shared_ptr<RootNavigator> nav, QVariantMap props) -> QCoro::Task<void> {
        const QmlComponentName dialog{QStringLiteral("Orvel.Projects"),
                                      QStringLiteral("DeleteProjectDialog")};
        co_await nav->show(dialog, std::move(props));
    };
    runDetached(confirm(navigator(), properties), "The delete confirmation");
    ASSERT_TRUE(waitUntil([&] { return dialogOpen("DeleteProjectDialog"); }));
    snap("project-delete-light");
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

} // namespace
