// The routed-project banner on screen over a fresh database: it shows for a decision that offers Undo and
// for nothing else, Keep and Undo settle it, and a write that fails keeps it up with the reason for a few
// seconds. The quick-capture caption renders beside it. Both themes, no QML warning.
#include "app/core/database/daos/project_routing_decisions_dao.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/sql/sql_connection.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using namespace test;
using namespace std::chrono_literals;

const char* const routedProjectBannerHost = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.AiAssist

ApplicationWindow {
    width: 420
    height: 200
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    property string taskId
    property int cleared: 0

    ColumnLayout {
        x: 16
        y: 16
        width: parent.width - 32

        RoutedProjectBanner {
            entityType: "task"
            entityId: taskId
            clearProject: () => cleared++
        }
        Label { text: "Project: Atlas" }
        InferredModeNote {}
    }
}
)";

class RoutedProjectBannerView : public ::testing::Test {
protected:
    TestClock clock{QDateTime::currentDateTime()};
    ScopedClock useClock{clock};
    QTemporaryDir data_{scratchTemplate()};
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(data_.path())}};
    std::shared_ptr<AppDatabase> db = container.read(appDatabaseProvider);
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QmlWarnings warnings;
    QString project = genId();

    void SetUp() override {
        auto row = ProjectsCompanion::insert(QStringLiteral("Atlas"));
        row.id = project;
        await(db->projectsDao().insertProject(row));
    }
    void TearDown() override {
        window.reset();
        drainEvents();
        setProviderContainer(engine, nullptr);
        container.dispose();
        QStringList unexpected = warnings.messages();
        // A failed answer is logged with its details; the screen shows only the sentence.
        unexpected.removeIf(
            [](const QString& m) { return m.contains(QLatin1String("a routed project failed:")); });
        EXPECT_EQ(unexpected, QStringList());
    }

    // A task filed under Atlas by routing, with the disposition given.
    QString routedTask(ProjectRoutingDisposition disposition) {
        auto task = TasksCompanion::insert(QStringLiteral("Fix login"));
        const QString id = genId();
        task.id = id;
        task.projectId = project;
        await(db->tasksDao().insertTask(task));
        await(
            db->projectRoutingDecisionsDao().record(RoutedEntityType::task, id, project, 0.75, disposition));
        return id;
    }
    void open(const QString& taskId) {
        QString error;
        window = showQmlWindow(engine, container, routedProjectBannerHost, &error, {}, {{"taskId", taskId}});
        ASSERT_TRUE(window) << error.toStdString();
        drainEvents();
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    bool bannerShows() {
        return waitUntil([&] { return find("routed-project-banner") != nullptr; }, 2000);
    }
    bool bannerGone() {
        return waitUntil([&] { return find("routed-project-banner") == nullptr; });
    }
    void click(const QString& name) {
        ASSERT_TRUE(find(name)) << name.toStdString();
        clickCentre(window.get(), find(name));
    }
    std::optional<QString> projectOf(const QString& taskId) {
        return await(db->tasksDao().getTaskById(taskId))->projectId;
    }
    void useTheme(ThemeMode mode) {
        auto* theme = themeOf(engine);
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }
};

TEST_F(RoutedProjectBannerView, ShowsOnlyWhileTheChoiceOffersUndo) {
    open(routedTask(ProjectRoutingDisposition::applySilently));
    EXPECT_FALSE(bannerShows()) << "a silent decision is only counted";
    EXPECT_TRUE(find("quick-capture-mode-inferred"));
    EXPECT_TRUE(showsText(find("quick-capture-mode-inferred"), "Mode picked from what you typed"));

    window->setProperty("taskId", routedTask(ProjectRoutingDisposition::applyWithUndo));
    ASSERT_TRUE(bannerShows());
    EXPECT_TRUE(showsText(find("routed-project-banner"), "AI Assist picked this project."));
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        EXPECT_TRUE(saveScreenshot(
            window.get(),
            QStringLiteral("routed-project-banner-%1").arg(mode == ThemeMode::dark ? "dark" : "light")));
    }
}

TEST_F(RoutedProjectBannerView, KeepKeepsTheProjectAndUndoClearsIt) {
    const QString kept = routedTask(ProjectRoutingDisposition::applyWithUndo);
    open(kept);
    ASSERT_TRUE(bannerShows());
    click("routed-project-keep");
    EXPECT_TRUE(bannerGone());
    EXPECT_EQ(projectOf(kept), project);
    EXPECT_EQ(window->property("cleared").toInt(), 0);

    const QString undone = routedTask(ProjectRoutingDisposition::applyWithUndo);
    window->setProperty("taskId", undone);
    ASSERT_TRUE(bannerShows());
    click("routed-project-undo");
    EXPECT_TRUE(bannerGone());
    EXPECT_EQ(projectOf(undone), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return window->property("cleared").toInt() == 1; }))
        << "the editor clears its field";
}

TEST_F(RoutedProjectBannerView, AFailedAnswerKeepsTheBannerWithTheReason) {
    const QString taskId = routedTask(ProjectRoutingDisposition::applyWithUndo);
    await(db->run([](SqlConnection& c) {
        c.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON project_routing_decisions "
                                 "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    }));
    open(taskId);
    ASSERT_TRUE(bannerShows());
    click("routed-project-keep");
    ASSERT_TRUE(waitUntil([&] { return find("routed-project-error") != nullptr; }));
    EXPECT_FALSE(find("routed-project-error")->property("text").toString().isEmpty());
    EXPECT_TRUE(find("routed-project-banner"));
    EXPECT_TRUE(find("routed-project-keep")->isEnabled()) << "the user can try again";

    clock.advance(3999ms);
    EXPECT_TRUE(find("routed-project-error"));
    clock.advance(1ms);
    drainEvents();
    EXPECT_FALSE(find("routed-project-error"));
    EXPECT_TRUE(find("routed-project-banner"));
}

} // namespace
} // namespace orvel
