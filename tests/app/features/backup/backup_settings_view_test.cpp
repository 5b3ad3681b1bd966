// The Backup & Restore pane on screen over a real folder destination: every state renders in both themes
// without a QML warning, and a backup made from it restores through the picker's two confirmations. With
// ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/state/view_model.h"
#include "app/core/storage/secure_token_store.h"
#include "app/core/theme/theme.h"
#include "app/features/backup/backup_settings_model.h"
#include "tests/app/features/backup/backup_test_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

namespace orvel {
namespace {

using namespace test;

const char* const host = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Backup

ApplicationWindow {
    width: 640
    height: 760
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    property alias messenger: messenger

    SnackBarMessenger { id: messenger }
    BackupSettingsSection {
        x: 24
        y: 24
        width: parent.width - 48
        messenger: messenger
    }
    SnackBarHost {
        messenger: messenger
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
)";

// The folder dialog answered with a path, as the user would.
class FixedFolderPicker final : public BackupFolderPicker {
public:
    QString path;
    int asked = 0;
    QCoro::Task<std::optional<QString>> chooseFolder() override {
        ++asked;
        // QCoro's promise moves from a non-const lvalue given to co_return; the copy keeps the path.
        co_return std::optional<QString>(path);
    }
};

class BackupSettingsView : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    QTemporaryDir data_{scratchTemplate()};
    QTemporaryDir backups_{scratchTemplate()};
    std::shared_ptr<FixedFolderPicker> picker_ = std::make_shared<FixedFolderPicker>();
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(data_.path()),
                                 tokenStoreProvider.overrideWithValue(std::make_shared<InMemoryTokenStore>()),
                                 backupFolderPickerProvider.overrideWithValue(picker_)}};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;

    void SetUp() override {
        picker_->path = backups_.filePath("snapshots");
        QDir().mkpath(picker_->path);
        open();
        theme = themeOf(engine);
    }
    void TearDown() override {
        window.reset();
        drainEvents();
        setProviderContainer(engine, nullptr);
        container.dispose();
    }
    void open() {
        window.reset();
        drainEvents();
        QString error;
        window = showQmlWindow(engine, container, host, &error);
        ASSERT_TRUE(window) << error.toStdString();
    }
    BackupSettingsModel* model() const { return window->findChild<BackupSettingsModel*>(); }
    void settle() {
        await(model()->settled());
        drainEvents();
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    bool enabled(const QString& name) const {
        QQuickItem* item = find(name);
        return item && item->isEnabled();
    }
    void click(const QString& name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name.toStdString();
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        drainEvents();
    }
    QString notice() const {
        auto* messenger = window->property("messenger").value<SnackBarMessenger*>();
        return messenger && messenger->current() ? messenger->current()->property("text").toString()
                                                 : QString();
    }
    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }
    void shot(const QString& name) { EXPECT_TRUE(saveScreenshot(window.get(), name)); }
    qint64 taskCount() {
        return await(container.read(appDatabaseProvider)->run([](SqlConnection& c) {
            return c.querySingle(QStringLiteral("SELECT COUNT(*) AS n FROM tasks")).integer(u"n");
        }));
    }
    void addTask(const QString& title) {
        const auto db = container.read(appDatabaseProvider);
        auto task = TasksCompanion::insert(title);
        task.id = genId();
        await(db->run([&](SqlConnection& c) { c.insert(db->tasks(), task); }));
    }
};

TEST_F(BackupSettingsView, EachStateRendersInBothThemesWithoutWarnings) {
    QmlWarnings warnings;
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        useTheme(mode);
        BackupStateStore store(data_.path());
        BackupState state = store.load();
        state.destinationKind = std::nullopt;
        state.folderPath = std::nullopt;
        store.save(state);

        open();
        shot("backup-loading" + suffix);
        settle();
        EXPECT_FALSE(enabled("backup-now"));
        EXPECT_FALSE(enabled("backup-restore-open"));
        shot("backup-no-destination" + suffix);

        state.destinationKind = BackupDestinationKind::folder;
        store.save(state);
        open();
        settle();
        EXPECT_FALSE(enabled("backup-now")) << "a folder kind without a path is no destination";

        state.folderPath = picker_->path;
        store.save(state);
        open();
        settle();
        EXPECT_TRUE(enabled("backup-now"));
        shot("backup-folder" + suffix);

        container.notifier(backupFreshnessProvider).set(BackupFreshness::destinationAhead);
        drainEvents();
        EXPECT_TRUE(find("backup-freshness-warning"));
        shot("backup-freshness-warning" + suffix);
        container.notifier(backupFreshnessProvider).set(BackupFreshness::upToDate);

        state = store.load();
        state.destinationKind = BackupDestinationKind::drive;
        store.save(state);
        open();
        settle();
        EXPECT_TRUE(find("backup-drive-reconnect"));
        model()->backUpNow();
        settle();
        EXPECT_EQ(notice(), "Google Drive isn’t connected. Reconnect it above.");
        shot("backup-drive" + suffix);
        state.destinationKind = BackupDestinationKind::folder;
        store.save(state);
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

// The folder option is the whole row: its text takes the click as its radio button does, once each.
TEST_F(BackupSettingsView, TheFolderRowChoosesTheFolderFromItsTextOrItsRadio) {
    QmlWarnings warnings;
    const auto radioOf = [](QQuickItem* row) -> QQuickItem* {
        for (QQuickItem* item : row->findChildren<QQuickItem*>())
            if (item->inherits("QQuickRadioButton")) return item;
        return nullptr;
    };
    for (const bool onTheText : {true, false}) {
        SCOPED_TRACE(onTheText ? "the text" : "the radio button");
        BackupStateStore store(data_.path());
        BackupState state = store.load();
        state.destinationKind = std::nullopt;
        state.folderPath = std::nullopt;
        store.save(state);
        open();
        settle();
        picker_->asked = 0;
        ASSERT_FALSE(enabled("backup-now"));
        QQuickItem* row = find("backup-choose-folder");
        ASSERT_TRUE(row);
        QQuickItem* target = onTheText ? findVisibleItem(row, "settings-row-title") : radioOf(row);
        ASSERT_TRUE(target);
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
        settle();
        EXPECT_EQ(picker_->asked, 1);
        EXPECT_EQ(model()->folderPath(), picker_->path);
        EXPECT_TRUE(enabled("backup-now"));
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(BackupSettingsView, BacksUpThenRestoresThroughBothConfirmations) {
    QmlWarnings warnings;
    open();
    settle();
    model()->openRestore();
    settle();
    EXPECT_FALSE(find("backup-restore-picker"));

    model()->chooseFolder();
    settle();
    model()->openRestore();
    settle();
    EXPECT_EQ(notice(), "No snapshots found at the destination.");

    addTask(QStringLiteral("Kept"));
    click("backup-now");
    settle();
    EXPECT_EQ(notice(), "Backed up successfully.");
    const QString lastBackup = model()->lastBackupText();
    EXPECT_TRUE(lastBackup.startsWith("Last backup ")) << lastBackup.toStdString();
    addTask(QStringLiteral("Added after the backup"));
    ASSERT_EQ(taskCount(), 2);

    // Cancelling the second confirmation, then the picker, restores nothing.
    click("backup-restore-open");
    settle();
    ASSERT_TRUE(waitUntil([&] { return find("backup-restore-r1") != nullptr; }));
    const auto opened = [&](const char* name) {
        return waitUntil([&] { return window->findChild<QObject*>(name)->property("opened").toBool(); });
    };
    ASSERT_TRUE(opened("backup-restore-picker")); // past its opening transition
    shot("backup-restore-picker");
    // The picker is opaque in both variants: the pane must not show through it.
    const auto pickerFill = [&] {
        auto* background =
            window->findChild<QObject*>("backup-restore-picker")->property("background").value<QQuickItem*>();
        const QPointF inside = background->mapToScene(QPointF(background->width() - 12, 12));
        return window->grabWindow().pixelColor(inside.toPoint());
    };
    EXPECT_EQ(pickerFill(), theme->palette().surface);
    useTheme(ThemeMode::dark);
    shot("backup-restore-picker-dark");
    EXPECT_EQ(pickerFill(), theme->palette().surface);
    useTheme(ThemeMode::light);
    click("backup-restore-r1");
    ASSERT_TRUE(waitUntil([&] { return find("backup-restore-confirm") != nullptr; }));
    ASSERT_TRUE(opened("backup-restore-confirmation"));
    shot("backup-restore-confirmation");
    QMetaObject::invokeMethod(window->findChild<QObject*>("backup-restore-confirmation"), "reject");
    QMetaObject::invokeMethod(window->findChild<QObject*>("backup-restore-picker"), "reject");
    drainEvents();
    EXPECT_EQ(taskCount(), 2);

    // Writing the state again moves the last backup away, so the restore visibly brings it back.
    BackupStateStore store(data_.path());
    BackupState state = store.load();
    state.lastBackupAt = std::nullopt;
    store.save(state);

    click("backup-restore-open");
    settle();
    ASSERT_TRUE(waitUntil([&] { return find("backup-restore-r1") != nullptr; }));
    click("backup-restore-r1");
    ASSERT_TRUE(waitUntil([&] { return find("backup-restore-confirm") != nullptr; }));
    click("backup-restore-confirm");
    settle();
    EXPECT_EQ(notice(), "Restored backup from " + BackupStateStore::deviceName() + ".");
    EXPECT_EQ(model()->lastBackupText(), lastBackup);
    // The app goes on with the restored database: the task added later is gone, and writes work.
    EXPECT_EQ(taskCount(), 1);
    addTask(QStringLiteral("After the restore"));
    EXPECT_EQ(taskCount(), 2);
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

} // namespace
} // namespace orvel
