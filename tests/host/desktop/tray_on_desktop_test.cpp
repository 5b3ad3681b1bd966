// The running Orvel on an X server with a window manager, and the desktop's tray played on the session bus:
// Orvel's tray item registers, and its tooltip and menu are read and clicked through D-Bus as a panel would.
#include "engine/protocol/companion.h"
#include "tests/host/scripted_app/scripted_app.h"
#include "tests/support/fake_status_notifier_watcher.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace orvel {
namespace {

using engine::ChannelValue;
using engine::mapOf;
using engine::MethodReply;
namespace companion = protocol::companion;

// The dialogs the window manager manages for the process.
int dialogsOf(qint64 pid) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    };
    const auto property = [connection](xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        std::vector<std::uint32_t> values;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, name, type, 0, 1024), nullptr);
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    };
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t dialog = atom("_NET_WM_WINDOW_TYPE_DIALOG");
    int dialogs = 0;
    for (const std::uint32_t window : property(root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
        const auto owner = property(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
        const auto types = property(window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
        if (!owner.empty() && owner[0] == std::uint32_t(pid) &&
            std::find(types.begin(), types.end(), dialog) != types.end())
            ++dialogs;
    }
    xcb_disconnect(connection);
    return dialogs;
}

// With the library played by the test: a running timer shows in the tooltip, "Stop Timer" sends its
// command, and the library's refusal is shown in an alert.
TEST(TrayOnDesktop, ATimerShowsInTheTooltipAndARefusedStopShowsAnAlert) {
    test::FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    test::ScriptedApp app;
    ASSERT_TRUE(app.start(orvel::test::builtFile(QStringLiteral(ORVEL_EXECUTABLE_FILE)),
                          orvel::test::builtFile(QStringLiteral(ORVEL_SCRIPTED_APP_FILE))));
    ASSERT_TRUE(test::waitUntil([&] { return !watcher.items.isEmpty(); }, 30000));
    const test::TrayItem item(watcher.items[0]);
    EXPECT_EQ(item.toolTip(), "Orvel");

    QJsonObject answers{
        {"ping", true},
        {"run", QJsonObject{{"ok", false}, {"message", "No timer is running."}, {"needsApp", false}}}};
    app.listen(companion::name, answers);
    const qint64 startedAt = QDateTime::currentMSecsSinceEpoch() - 5000;
    const ChannelValue snapshot =
        mapOf({{"timer", mapOf({{"taskId", "t1"},
                                {"title", "Write report"},
                                {"startedAt", ChannelValue::integer(startedAt)}})}});
    EXPECT_EQ(app.call(companion::name, companion::update, snapshot).kind, MethodReply::Kind::Success);
    QString tip;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            tip = item.toolTip();
            return tip.startsWith("Orvel, timer running\n00:0");
        },
        10000))
        << tip.toStdString();

    const std::optional<test::TrayItem::Node> menu = item.openMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->lines().first().startsWith("Timing Write report · 00:0"))
        << menu->lines().first().toStdString();
    const test::TrayItem::Node* stop = menu->find("Stop Timer");
    ASSERT_TRUE(stop);
    EXPECT_EQ(dialogsOf(app.process().processId()), 0);
    EXPECT_TRUE(item.click(stop->id));
    ASSERT_TRUE(app.waitForReceived(companion::name, companion::run));
    EXPECT_EQ(app.received.last().arguments, mapOf({{"command", "stopTimer"}}));
    EXPECT_TRUE(test::waitUntil([&] { return dialogsOf(app.process().processId()) == 1; }, 10000));

    EXPECT_EQ(app.quit(), 0);
}

// With the real App library on a first day with nothing in it: the item registers, its menu shows the empty
// state, and "Quit Orvel" ends Orvel as a clean exit.
TEST(TrayOnDesktop, WithTheAppLibraryTheMenuShowsTheEmptyStateAndQuitEndsOrvel) {
    test::FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    QProcess orvel;
    orvel.setProcessChannelMode(QProcess::ForwardedChannels);
    orvel.start(
        orvel::test::builtFile(QStringLiteral(ORVEL_EXECUTABLE_FILE)),
        {QStringLiteral("--app-library"), orvel::test::builtFile(QStringLiteral(ORVEL_APP_LIBRARY_FILE))});
    ASSERT_TRUE(orvel.waitForStarted(10000));
    const auto stopOrvel = qScopeGuard([&orvel] {
        if (orvel.state() == QProcess::NotRunning) return;
        orvel.kill();
        orvel.waitForFinished(5000);
    });
    ASSERT_TRUE(test::waitUntil([&] { return !watcher.items.isEmpty(); }, 60000));
    const test::TrayItem item(watcher.items[0]);
    EXPECT_EQ(item.toolTip(), "Orvel");
    // The library has started once it answers the command line, which waits for it, as a user's quit
    // comes after start-up.
    QProcess question;
    question.setProcessChannelMode(QProcess::MergedChannels);
    question.start(orvel::test::builtFile(QStringLiteral(ORVEL_EXECUTABLE_FILE)),
                   {QStringLiteral("--whats-next")});
    ASSERT_TRUE(test::waitUntil([&] { return question.state() == QProcess::NotRunning; }, 60000));
    ASSERT_EQ(question.exitCode(), 0) << question.readAll().toStdString();

    const QStringList empty{"No timer running",
                            "Today's list is clear",
                            "—",
                            "No more meetings today",
                            "—",
                            "Quick Capture…",
                            "—",
                            "Clock In",
                            "—",
                            "Open Orvel",
                            "Quit Orvel"};
    const std::optional<test::TrayItem::Node> menu = item.openMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->lines(), empty) << menu->lines().join(" / ").toStdString();
    const test::TrayItem::Node* quit = menu->find("Quit Orvel");
    ASSERT_TRUE(quit);
    EXPECT_TRUE(item.click(quit->id));
    ASSERT_TRUE(test::waitUntil([&] { return orvel.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(orvel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(orvel.exitCode(), 0);
}

// Holds the database file's write lock, so the library's start-up stays in opening the database until it is
// let go (or the library's busy wait gives up).
class DatabaseLock {
public:
    explicit DatabaseLock(const QString& file) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (sqlite3_open(QFile::encodeName(file).constData(), &db_) == SQLITE_OK)
            held_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~DatabaseLock() { release(); }
    bool held() const { return held_; }
    void release() {
        if (!db_) return;
        sqlite3_close_v2(std::exchange(db_, nullptr));
        held_ = false;
    }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

// "Quit Orvel" clicked while the library is still starting, before the main window has ever shown, ends Orvel
// as a clean exit: its start-up stops once the database it was opening is open, with nothing left behind.
TEST(TrayOnDesktop, QuitWhileTheLibraryIsStillStartingEndsOrvelCleanly) {
    test::FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    // A data folder of its own, so the database is opened for the first time.
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString dataFolder =
        QDir(data.path())
            .filePath(
                QDir(qEnvironmentVariable("XDG_DATA_HOME"))
                    .relativeFilePath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    DatabaseLock lock(QDir(dataFolder).filePath(QStringLiteral("orvel.sqlite")));
    ASSERT_TRUE(lock.held());

    QProcess orvel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    orvel.setProcessEnvironment(environment);
    orvel.setProcessChannelMode(QProcess::SeparateChannels);
    orvel.start(
        orvel::test::builtFile(QStringLiteral(ORVEL_EXECUTABLE_FILE)),
        {QStringLiteral("--app-library"), orvel::test::builtFile(QStringLiteral(ORVEL_APP_LIBRARY_FILE))});
    ASSERT_TRUE(orvel.waitForStarted(10000));
    const auto stopOrvel = qScopeGuard([&orvel] {
        if (orvel.state() == QProcess::NotRunning) return;
        orvel.kill();
        orvel.waitForFinished(5000);
    });
    ASSERT_TRUE(test::waitUntil([&] { return !watcher.items.isEmpty(); }, 60000));
    const test::TrayItem item(watcher.items[0]);
    const std::optional<test::TrayItem::Node> menu = item.openMenu();
    ASSERT_TRUE(menu);
    const test::TrayItem::Node* quit = menu->find("Quit Orvel");
    ASSERT_TRUE(quit);
    EXPECT_TRUE(item.click(quit->id));
    // The schema is still being written while Orvel quits.
    lock.release();

    ASSERT_TRUE(test::waitUntil([&] { return orvel.state() == QProcess::NotRunning; }, 60000));
    const QString errors = QString::fromLocal8Bit(orvel.readAllStandardError());
    EXPECT_EQ(orvel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(orvel.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("Sanitizer"))) << errors.toStdString();
}

} // namespace
} // namespace orvel
