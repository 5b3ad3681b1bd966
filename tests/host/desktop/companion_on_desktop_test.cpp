// Orvel itself with the real App library on an X server with a window manager, and the desktop's tray
// played on the session bus: the tray's menu lists the task planned for today, starting its timer there
// makes the app time it and the tray show it, and the hot key opens the capture panel, whose palette hangs
// over a see-through window and saves a note into the database as it closes the panel.
#include "tests/host/desktop/desktop_input.h"
#include "tests/support/fake_status_notifier_watcher.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>

namespace orvel {
namespace {

// Orvel with the App library, its output kept for a failure's message.
class RunningOrvel {
public:
    RunningOrvel() {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                         [this] { log_ += QString::fromUtf8(process_.readAllStandardOutput()); });
    }
    ~RunningOrvel() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(15000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    bool start() {
        process_.start(orvel::test::builtFile(QStringLiteral(ORVEL_EXECUTABLE_FILE)),
                       {QStringLiteral("--app-library"),
                        orvel::test::builtFile(QStringLiteral(ORVEL_APP_LIBRARY_FILE))});
        return process_.waitForStarted(10000);
    }
    QProcess& process() { return process_; }
    std::string log() const { return log_.toStdString(); }

private:
    QProcess process_;
    QString log_;
};

struct Finished {
    bool ok = false;
    QString out;
};

// A helper process run to its end while the test's event loop keeps the tray's calls answered.
Finished run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) return {};
    if (!test::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60000)) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            QString::fromUtf8(process.readAll())};
}

int alphaAt(const QImage& image, int x, int y) {
    return image.isNull() ? -1 : qAlpha(image.pixel(x, y));
}

TEST(CompanionOnDesktop, TheTraysTaskStartsItsTimerAndTheHotkeysPanelSavesANote) {
    test::ScopedTimeZone zone{"Europe/Berlin"};
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_TRUE(QDir().mkpath(folder));
    const Finished planned = run(orvel::test::builtFile(QStringLiteral(ORVEL_PREPARE_DATABASE_FILE)),
                                 {folder, QStringLiteral("today-task"), QStringLiteral("Write the report")});
    ASSERT_TRUE(planned.ok) << planned.out.toStdString();

    test::FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    RunningOrvel orvel;
    ASSERT_TRUE(orvel.start());
    ASSERT_TRUE(test::waitUntil([&] { return !watcher.items.isEmpty(); }, 60000)) << orvel.log();
    const test::TrayItem item(watcher.items[0]);

    // The library's snapshot reaches the tray once it has started.
    std::optional<test::TrayItem::Node> menu;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            menu = item.openMenu();
            return menu && menu->find(QStringLiteral("Write the report"));
        },
        90000))
        << (menu ? menu->lines().join(" / ").toStdString() : "no menu") << "\n"
        << orvel.log();
    EXPECT_EQ(menu->lines().mid(0, 2), QStringList({"No timer running", "Start Timer ▸ Write the report"}));

    // "Start Timer" on it, clicked as the desktop's panel does: the app times it, and the tray says so.
    EXPECT_TRUE(item.click(menu->find(QStringLiteral("Write the report"))->id));
    QString tip;
    EXPECT_TRUE(test::waitUntil(
        [&] { return (tip = item.toolTip()).startsWith("Orvel, timer running\n00:0"); }, 15000))
        << tip.toStdString();
    menu = item.openMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->lines().first().startsWith("Timing Write the report · 00:0"))
        << menu->lines().join(" / ").toStdString();
    const Finished next =
        run(orvel::test::builtFile(QStringLiteral(ORVEL_EXECUTABLE_FILE)), {QStringLiteral("--whats-next")});
    EXPECT_TRUE(next.ok && next.out.startsWith("You're timing Write the report.")) << next.out.toStdString();

    // The hot key: the panel, one fifth down the screen as a StatusNotifier tray gives no icon place.
    test::pressHotkey();
    const qint64 pid = orvel.process().processId();
    std::optional<test::ShownWindow> panel;
    ASSERT_TRUE(test::waitUntil(
        [&] { return (panel = test::shownWindow(pid, "Orvel Quick Capture")).has_value(); }, 15000))
        << orvel.log();
    EXPECT_EQ(panel->geometry, QRect(386, 160, 508, 560));
    EXPECT_EQ(panel->depth, 32) << "a window with an alpha channel";
    // The palette's card hangs from the top, centred; around it the window is see-through. (The card's own
    // alpha may fall a step short of full where the software renderer rounds its fade-in's last frame.) The
    // palette focuses its field once its opening transition is over, a little after the pixels stop
    // changing (its last steps move nothing visible): keys typed before then would be lost.
    QImage pixels;
    QImage before;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            test::waitUntil([] { return false; }, 150);
            pixels = test::windowPixels(*panel);
            const bool settled = !pixels.isNull() && pixels == std::exchange(before, pixels);
            return settled && alphaAt(pixels, 254, 60) >= 250 && alphaAt(pixels, 4, 555) == 0 &&
                   alphaAt(pixels, 503, 555) == 0;
        },
        15000))
        << "card " << alphaAt(pixels, 254, 60) << ", corners " << alphaAt(pixels, 4, 555) << " "
        << alphaAt(pixels, 503, 555);
    if (const QString shots = qEnvironmentVariable("ORVEL_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        pixels.save(QDir(shots).filePath(QStringLiteral("companion-on-desktop-panel.png")));
    }
    test::waitUntil([] { return false; }, 300);

    // With a timer running the palette offers a pin on its task; this one is a note of its own.
    ASSERT_TRUE(test::xdotoolKey(QStringLiteral("ctrl+1")));
    ASSERT_TRUE(test::xdotoolType(QStringLiteral("Offsite ideas")));
    ASSERT_TRUE(test::xdotoolKey(QStringLiteral("Return")));
    ASSERT_TRUE(test::xdotoolType(QStringLiteral("Book the room")));
    ASSERT_TRUE(test::xdotoolKey(QStringLiteral("ctrl+Return")));
    EXPECT_TRUE(test::waitUntil([&] { return !test::shownWindow(pid, "Orvel Quick Capture"); }, 15000))
        << "saving closes the panel";
    Finished note;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            note = run(orvel::test::builtFile(QStringLiteral(ORVEL_PREPARE_DATABASE_FILE)),
                       {folder, QStringLiteral("note"), QStringLiteral("Offsite ideas")});
            return note.ok && note.out.contains(QStringLiteral("Book the room"));
        },
        15000))
        << note.out.toStdString() << "\n"
        << orvel.log();
}

} // namespace
} // namespace orvel
