// Backup and restore in the running app, the way a user does it: the settings sheet's Backup & Restore pane
// backs up to a folder, a task added on Today afterwards goes away when the snapshot is restored through
// the picker and its confirmation, everything that was there before comes back, and Today goes on adding
// and listing tasks over the restored database.
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/storage/secure_token_store.h"
#include "app/core/theme/theme.h"
#include "app/features/backup/backup_settings_service.h"
#include "app/shell/app_runtime.h"
#include "engine/engine.h"
#include "tests/support/app_window.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// The native folder dialog stands in the way of a test: the user's answer is this folder.
class ChosenFolder final : public BackupFolderPicker {
public:
    explicit ChosenFolder(QString path) : path_(std::move(path)) {}
    // QCoro's promise moves from a non-const lvalue given to co_return; the copy keeps the path.
    QCoro::Task<std::optional<QString>> chooseFolder() override { co_return std::optional<QString>(path_); }

private:
    QString path_;
};

class BackupInTheApp : public ::testing::Test {
protected:
    test::ScopedTimeZone zone{"Europe/Berlin"};
    TestClock clock{test::local(2026, 3, 10, 10, 0)};
    ScopedClock installed{clock};
    test::QmlWarnings warnings;
    QTemporaryDir appData{test::scratchTemplate()};
    QTemporaryDir backups{test::scratchTemplate()};
    QQuickWindow window;
    engine::Engine engine{&window};
    std::unique_ptr<AppRuntime> runtime;
    std::optional<QCoro::Task<void>> running;

    void SetUp() override {
        window.resize(1280, 800);
        AppRuntime::Options options;
        options.resolveAppDataDirectory = [path = appData.path()] { return test::appDataIn(path); };
        options.overrides.push_back(
            tokenStoreProvider.overrideWithValue(std::make_shared<InMemoryTokenStore>()));
        options.overrides.push_back(
            backupFolderPickerProvider.overrideWithValue(std::make_shared<ChosenFolder>(backups.path())));
        runtime = std::make_unique<AppRuntime>(engine, std::move(options));
        running.emplace(runtime->run());
        ASSERT_TRUE(test::waitUntil([&] { return runtime->container() && runtime->views(); }));
        auto* theme =
            runtime->qmlEngine()->singletonInstance<Theme*>(qmlTypeId("Orvel.Theme", 1, 0, "Theme"));
        ASSERT_TRUE(theme);
        theme->setAnimated(false);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Typing goes to the focused window.
        window.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(test::waitUntil([&] { return find("today-new-task"); }));
    }

    void TearDown() override {
        runtime->shutdown();
        window.grabWindow();
        test::drainEvents();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }

    // The database the app holds now: a restore replaces it with a new one.
    AppDatabase& db() { return *runtime->container()->read(appDatabaseProvider); }

    QQuickItem* find(const QString& name) { return test::findVisibleItem(&window, name); }
    // A dialog of the pane by name: it is a child of the item that declares it, not an item itself.
    QObject* popup(const char* name) {
        std::function<QObject*(QQuickItem*)> search = [&](QQuickItem* item) -> QObject* {
            if (auto* found = item->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return found;
            for (QQuickItem* child : item->childItems())
                if (QObject* found = search(child)) return found;
            return nullptr;
        };
        return search(topItem());
    }
    bool opened(const char* name) {
        return test::waitUntil([&] { return popup(name) && popup(name)->property("opened").toBool(); });
    }

    void click(QQuickItem* item) {
        ASSERT_TRUE(item);
        test::clickCentre(&window, item);
    }
    void click(const QString& name) {
        ASSERT_TRUE(test::waitUntil([&] { return find(name) && find(name)->isEnabled(); }))
            << name.toStdString();
        click(find(name));
    }

    // Whether some visible item in the window shows exactly this text.
    bool showsText(const QString& text) { return test::showsText(topItem(), text); }
    // Above the content item: popups live beside it.
    QQuickItem* topItem() {
        QQuickItem* root = window.contentItem();
        while (root->parentItem())
            root = root->parentItem();
        return root;
    }

    // The titles of the task rows on screen, in order.
    QStringList listedTasks() {
        QStringList titles;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible()) return;
            if (item->objectName().startsWith("task-row-") && item->property("title").isValid())
                titles << item->property("title").toString();
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(window.contentItem());
        return titles;
    }

    // Through Today's "New" and the task dialog, typed as a user types.
    void addTaskOnToday(const QString& title) {
        click("today-new-task");
        ASSERT_TRUE(test::waitUntil([&] { return find("task-title-field"); }));
        ASSERT_TRUE(test::waitUntil([&] { return find("task-title-field")->hasActiveFocus(); }))
            << "typing starts in the title";
        for (const QChar ch : title)
            QTest::keyClick(&window, ch.toLatin1());
        test::drainEvents();
        ASSERT_EQ(find("task-title-field")->property("text").toString(), title);
        click("task-dialog-submit");
        ASSERT_TRUE(test::waitUntil([&] { return !find("task-title-field"); }));
    }

    // From the sidebar's settings button to the Backup & Restore pane, loaded.
    void openBackupPane() {
        click("sidebar-settings-button");
        ASSERT_TRUE(test::waitUntil([&] { return find("settings-rail"); }));
        click("settings-category-backup");
        ASSERT_TRUE(test::waitUntil([&] { return find("settings-pane-backup") && !find("backup-loading"); }));
    }
    void closeSettings() {
        click("settings-close");
        ASSERT_TRUE(test::waitUntil([&] { return !find("settings-rail"); }));
    }

    // What a user keeps in the planner, as "table id title" lines.
    QStringList userRows() {
        return test::await(db().run([](SqlConnection& c) {
            QStringList rows;
            for (const char* sql : {"SELECT 'project' AS kind, id, name AS title FROM projects ORDER BY id",
                                    "SELECT 'note' AS kind, id, title FROM notes ORDER BY id",
                                    "SELECT 'task' AS kind, id, title FROM tasks ORDER BY id"}) {
                for (const SqlRow& row : c.query(QString::fromLatin1(sql)))
                    rows << row.text(u"kind") + u' ' + row.text(u"id") + u' ' + row.text(u"title");
            }
            return rows;
        }));
    }
    qint64 tasksTitled(const QString& title) {
        return test::await(db().run([title](SqlConnection& c) {
            return c
                .querySingle(QStringLiteral("SELECT COUNT(*) AS n FROM tasks WHERE title = ?"),
                             {SqlValue(title)})
                .integer(u"n");
        }));
    }

    void shot(const QString& name) { EXPECT_TRUE(test::saveScreenshot(&window, name)); }
};

} // namespace

TEST_F(BackupInTheApp, RestoringTheSnapshotTakesBackTheLaterTaskAndTheAppGoesOn) {
    const QString project = genId(), note = genId();
    AppDatabase& seeded = db();
    test::await(seeded.run([&](SqlConnection& c) {
        auto p = ProjectsCompanion::insert(QStringLiteral("Atlas"));
        p.id = project;
        c.insert(seeded.projects(), p);
        auto n = NotesCompanion::insert(QStringLiteral("Launch notes"));
        n.id = note;
        c.insert(seeded.notes(), n);
        auto t = TasksCompanion::insert(QStringLiteral("Plan the launch"));
        t.id = genId();
        t.projectId = project;
        t.noteId = note;
        c.insert(seeded.tasks(), t);
    }));
    ASSERT_TRUE(test::waitUntil([&] { return listedTasks() == QStringList{"Plan the launch"}; }))
        << listedTasks().join(", ").toStdString();
    const QStringList before = userRows();

    // Choose the folder and back up.
    openBackupPane();
    EXPECT_FALSE(find("backup-now")->isEnabled()) << "no destination yet";
    click(test::findVisibleItem(find("backup-choose-folder"), "settings-row-title"));
    ASSERT_TRUE(test::waitUntil([&] { return find("backup-now") && find("backup-now")->isEnabled(); }));
    EXPECT_TRUE(showsText(backups.path())) << "the folder row names the chosen folder";
    EXPECT_TRUE(showsText("No backups yet"));
    shot("backup-in-app-pane");
    click("backup-now");
    const QString lastBackup = QStringLiteral("Last backup Mar 10, 2026 10:00 AM");
    ASSERT_TRUE(test::waitUntil([&] { return showsText(lastBackup); }, 20000));
    EXPECT_TRUE(showsText("Backed up successfully."));
    EXPECT_EQ(QDir(backups.path()).entryList({"*.orvelbak"}, QDir::Files).size(), 1);
    closeSettings();

    // A task added after the backup.
    addTaskOnToday("Draft the press release");
    ASSERT_TRUE(test::waitUntil([&] { return listedTasks().contains("Draft the press release"); }))
        << listedTasks().join(", ").toStdString();
    ASSERT_EQ(tasksTitled("Draft the press release"), 1);

    // Restore: the picker, then the confirmation.
    openBackupPane();
    click("backup-restore-open");
    ASSERT_TRUE(opened("backup-restore-picker"));
    ASSERT_TRUE(test::waitUntil([&] { return find("backup-restore-r1"); }));
    EXPECT_FALSE(find("backup-restore-r2")) << "one backup, one snapshot";
    shot("backup-in-app-picker");
    click("backup-restore-r1");
    ASSERT_TRUE(opened("backup-restore-confirmation"));
    EXPECT_TRUE(showsText("This will replace everything on this device with revision 1. Local changes not "
                          "already backed up will be lost."));
    shot("backup-in-app-confirmation");
    click("backup-restore-confirm");
    ASSERT_TRUE(test::waitUntil(
        [&] { return showsText("Restored backup from " + BackupStateStore::deviceName() + "."); }, 20000));
    EXPECT_TRUE(test::waitUntil([&] { return showsText(lastBackup); }))
        << "the pane reloads with the snapshot's last backup";
    EXPECT_TRUE(
        test::waitUntil([&] { return !popup("backup-restore-picker")->property("visible").toBool(); }));
    shot("backup-in-app-restored-pane");
    closeSettings();

    // The later task is gone from the screen and the database; the rest is as it was.
    EXPECT_TRUE(test::waitUntil([&] { return listedTasks() == QStringList{"Plan the launch"}; }))
        << listedTasks().join(", ").toStdString();
    EXPECT_EQ(tasksTitled("Draft the press release"), 0);
    EXPECT_EQ(userRows(), before);
    shot("backup-in-app-restored-today");

    // Today keeps working over the restored database.
    addTaskOnToday("Book the venue");
    EXPECT_TRUE(test::waitUntil([&] { return listedTasks().contains("Book the venue"); }))
        << listedTasks().join(", ").toStdString();
    EXPECT_EQ(tasksTitled("Book the venue"), 1);
    EXPECT_EQ(userRows().size(), before.size() + 1);
    shot("backup-in-app-after-restore");
}
