// Every screen of the running app, the settings sheet and the dialogs most screens open, drawn in the
// light and the dark theme at a desktop and a narrow size over a day of work: in dark, no large block of
// near-white is left from the light theme. Each picture is saved under the build folder
// (screenshots/themes) to be looked at.
#include "app/core/async/detached.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/notes/note_code_block.h"
#include "app/core/notes/note_table.h"
#include "app/core/platform/file_chooser.h"
#include "app/core/platform/file_chooser_portal.h"
#include "app/core/router/router.h"
#include "app/core/tasks/task_editor.h"
#include "app/core/theme/theme.h"
#include "app/shell/adaptive_shell.h"
#include "app/shell/app_features.h"
#include "app/shell/app_provider_container.h"
#include "tests/support/app_window.h"
#include "tests/support/database_fixture.h"
#include "tests/support/near_white.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

constexpr int loadingTimeoutMs = 20000;

// Beside the build's other screenshots: the suites run from <build>/bin.
QString screenshotFolder() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../screenshots/themes"));
}

class ThemesInApp : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2026, 3, 10, 11, 30)};
    ScopedClock scopedClock_{clock_};
    QmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};
    QTemporaryDir home{scratchTemplate()};
    ProviderContainer container{appOverrides()};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;
    QString noteId;
    QStringList failures;

    std::vector<Override> appOverrides() {
        std::vector<Override> overrides{
            appDataDirectoryProvider.overrideWithValue(dir.path()),
            fileChooserPortalProvider.overrideWithValue(std::make_shared<FileChooserPortal>()),
            fileChooserFoldersProvider.overrideWithValue(std::make_shared<FileChooserFolders>(home.path())),
        };
        for (auto& o : shellOverrides())
            overrides.push_back(std::move(o));
        return overrides;
    }

    void SetUp() override {
        AppDatabase& db = *container.read(appDatabaseProvider);
        const auto write = [&](auto change) { await(db.run(std::move(change))); };
        const QStringList titles{"Write the quarterly report", "Review the launch plan", "Book the venue"};
        for (int i = 0; i < titles.size(); ++i) {
            auto task = TasksCompanion::insert(titles[i]);
            const QString id = genId();
            task.id = id;
            task.scheduledDate = local(2026, 3, 10);
            task.estimatedDuration = 30 + 15 * i;
            write([&db, task](SqlConnection& c) { c.insert(db.tasks(), task); });
            if (i == 0) {
                auto entry = TimeEntriesCompanion::insert(local(2026, 3, 10, 9));
                entry.id = genId();
                entry.taskId = id;
                entry.endedAt = local(2026, 3, 10, 9, 45);
                entry.durationSeconds = 45 * 60;
                write([&db, entry](SqlConnection& c) { c.insert(db.timeEntries(), entry); });
            }
        }
        const QJsonArray body{
            QJsonObject{{"insert", "Agenda\n"}},
            QJsonObject{{"insert",
                         QJsonObject{{"table", NoteTable{{{"Item", "Owner"}, {"Venue", "Ana"}}}.encode()}}}},
            QJsonObject{{"insert", "\nNext steps\n"}},
            QJsonObject{
                {"insert", QJsonObject{{"code", NoteCodeBlock{"python", "print(\"hi\")", false}.encode()}}}},
            QJsonObject{{"insert", "\nThe end\n"}},
        };
        const QString content = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
        noteId = await(container.read(notesDaoProvider)
                           ->createNote(QStringLiteral("Launch plan"), std::nullopt, content,
                                        QStringLiteral("Agenda Item Owner Venue Ana Next steps The end")))
                     .id;
    }

    void TearDown() override {
        closeAppWindow(window);
        drainEvents();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }

    void open(QSize size) {
        QString error;
        window = showAppWindow(engine, container, size, &error);
        ASSERT_TRUE(window && error.isEmpty()) << error.toStdString();
        theme = engine.singletonInstance<Theme*>(qmlTypeId("Orvel.Theme", 1, 0, "Theme"));
        ASSERT_TRUE(theme);
        ASSERT_TRUE(waitUntil(
            [&] {
                return find(QStringLiteral("sidebar-settings-button")) ||
                       find(QStringLiteral("rail-settings-button"));
            },
            loadingTimeoutMs));
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            drainEvents();
            window->grabWindow();
        }
        QTest::qWait(150);
        drainEvents();
    }
    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        settle();
    }
    void go(const QString& location) {
        container.read(routerProvider)->go(location);
        settle();
    }

    // Saves the picture and, in dark, records a large near-white block.
    void check(const QString& name, bool dark, QSize size) {
        settle();
        const QImage image = window->grabWindow();
        const QString file = QStringLiteral("%1-%2-%3x%4.png")
                                 .arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                 .arg(size.width())
                                 .arg(size.height());
        const QString folder = screenshotFolder();
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(QDir(folder).filePath(file))) << file.toStdString();
        if (!dark) return;
        const NearWhiteArea white = largestNearWhiteArea(image);
        // About a 60 by 50 pixel patch: bigger than any text, icon or small mark on a dark ground.
        if (white.pixels > 3000)
            failures << QStringLiteral("%1: %2 px of near-white at %3,%4 %5x%6")
                            .arg(file)
                            .arg(white.pixels)
                            .arg(white.bounds.x())
                            .arg(white.bounds.y())
                            .arg(white.bounds.width())
                            .arg(white.bounds.height());
    }

    template <typename T> void openDialog(QCoro::Task<T> task, const QString& name) {
        auto run = [](QCoro::Task<T> shown) -> QCoro::Task<void> { co_await std::move(shown); };
        runDetached(run(std::move(task)), name);
        ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("root-dialog-") + name); }, loadingTimeoutMs))
            << name.toStdString();
        settle();
    }
    void closeDialogs() {
        container.read(rootNavigatorKey)->dismissAll();
        settle();
    }

    void visitEverything(QSize size) {
        open(size);
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            const bool dark = mode == ThemeMode::dark;
            useTheme(mode);
            const QStringList routes{"/today", "/week",    "/month",    "/plan-week", "/replay",
                                     "/notes", "/reading", "/projects", "/search"};
            for (const QString& route : routes) {
                go(route);
                check(route.mid(1), dark, size);
            }
            go(QStringLiteral("/notes/") + noteId);
            EXPECT_TRUE(
                waitUntil([&] { return find(QStringLiteral("note-embed-table")); }, loadingTimeoutMs));
            check(QStringLiteral("note-editor"), dark, size);

            go(QStringLiteral("/today"));
            openDialog(showCreateTaskDialog(container.read(rootNavigatorKey)), QStringLiteral("TaskDialog"));
            check(QStringLiteral("task-dialog"), dark, size);
            closeDialogs();

            FileChooserRequest save;
            save.mode = FileChooserMode::save;
            save.suggestedName = QStringLiteral("launch-plan.md");
            openDialog(container.read(fileChooserProvider)(save), QStringLiteral("FileChooserDialog"));
            check(QStringLiteral("file-dialog"), dark, size);
            closeDialogs();

            // The settings sheet, on every pane in turn.
            auto* shell = window->property("root")
                              .value<QObject*>()
                              ->property("shell")
                              .value<QQuickItem*>()
                              ->property("model")
                              .value<AdaptiveShellModel*>();
            for (const SettingsPane& pane : settingsPanes()) {
                shell->openSettings(pane.name);
                EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("root-dialog-SettingsSheet")); }));
                settle();
                check(QStringLiteral("settings-") + pane.name, dark, size);
                closeDialogs();
            }
        }
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    }
};

TEST_F(ThemesInApp, EveryScreenAndDialogAtADesktopSizeHasNoLightBlockInDark) {
    visitEverything(QSize(1280, 820));
}

TEST_F(ThemesInApp, EveryScreenAndDialogAtANarrowSizeHasNoLightBlockInDark) {
    visitEverything(QSize(700, 900));
}

} // namespace
