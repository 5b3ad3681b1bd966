// Activity suggestions in Orvel itself, with the real App library on an X server with a window manager:
// switched on in General settings, the log gains, about a minute later, a line naming the front window's
// app and the git repository and branch of the folder its process works in.
#include "host/main_window.h"
#include "tests/host/desktop/probe_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace orvel {
namespace {

const QString branch = QStringLiteral("feature/ABC-12-login");

// Runs git in the folder, apart from any configuration of the machine's.
bool git(const QString& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null"));
    environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("git"), arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A pointer move in a corner away from every window, so the desktop does not count the user as idle.
void nudgePointer() {
    static int step = 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    XTestFakeMotionEvent(display, -1, 1200 + (++step % 2) * 10, 760, 0);
    XSync(display, 0);
    XCloseDisplay(display);
}

// A click of the pointer's first button at the point of the screen, through the X server, as the user's
// hand makes it.
void clickOnScreen(const QPoint& at) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XTestFakeMotionEvent(display, -1, at.x(), at.y(), 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XSync(display, 0);
    XCloseDisplay(display);
}

// Every line of every day file in the log folder, as JSON objects.
std::vector<QJsonObject> loggedLines(const QString& folder) {
    std::vector<QJsonObject> lines;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.jsonl")}, QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty()) lines.push_back(QJsonDocument::fromJson(line).object());
    }
    return lines;
}

TEST(ActivityOnDesktop, SwitchingSuggestionsOnLogsTheFrontWindowsRepositoryAMinuteLater) {
    QTemporaryDir scratch;
    const QString clone = scratch.filePath(QStringLiteral("widgets"));
    ASSERT_TRUE(QDir().mkpath(clone + QStringLiteral("/src")));
    if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
        GTEST_SKIP() << "git is not installed";
    ASSERT_TRUE(git(clone, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), branch}));
    ASSERT_TRUE(git(clone, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                            QStringLiteral("git@github.com:acme/widgets.git")}));

    host::MainWindow window;
    QString error;
    ASSERT_TRUE(window.start(orvel::test::builtFile(QStringLiteral(ORVEL_APP_LIBRARY_FILE)), &error))
        << error.toStdString();
    window.show();
    window.requestActivate();
    ASSERT_TRUE(test::waitUntil([&] { return window.isActive(); }, 30000));
    const auto find = [&](const char* name) {
        return test::findVisibleItem(&window, QString::fromLatin1(name));
    };
    // The pane scrolls: bring the item into the sheet's view, as a user scrolls to it; true once it is
    // there. Its scroller is the first flickable around it with more content than room, which it may only
    // have once the pane is laid out.
    const auto scrollTo = [](QQuickItem* item) {
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            if (!up->inherits("QQuickFlickable")) continue;
            const QVariant contentItem = up->property("contentItem");
            const qreal most = up->property("contentHeight").toReal() - up->height();
            if (most <= 0) continue;
            const qreal y = item->mapToItem(contentItem.value<QQuickItem*>(), QPointF(0, 0)).y();
            const qreal shown = up->property("contentY").toReal();
            if (y >= shown && y + item->height() <= shown + up->height()) return true;
            up->setProperty("contentY", std::clamp<qreal>(y - 40, 0, most));
            return false;
        }
        return false;
    };
    // Where the item is on the screen once the sheet has stopped moving in.
    const auto settledCentre = [&](QQuickItem* item) {
        QPointF last(-1, -1);
        test::waitUntil(
            [&] {
                const QPointF now = item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2));
                const bool still = now == last;
                last = now;
                test::waitUntil([] { return false; }, 200);
                return still;
            },
            10000);
        return last.toPoint();
    };
    const auto click = [&](const char* name, bool inPane) {
        ASSERT_TRUE(test::waitUntil([&] { return find(name) && find(name)->isEnabled(); }, 30000)) << name;
        if (inPane) {
            ASSERT_TRUE(test::waitUntil([&] { return scrollTo(find(name)); }, 10000)) << name;
        }
        window.grabWindow();
        test::drainEvents();
        clickOnScreen(settledCentre(find(name)));
    };
    click("sidebar-settings-button", false);
    click("settings-activity-switch", true);
    ASSERT_TRUE(test::waitUntil([&] { return find("settings-activity-access"); }, 15000));
    test::saveScreenshot(&window, QStringLiteral("activity-settings-on-desktop"));

    // An editor of another app in front, working in the clone.
    QProcess editor;
    editor.setWorkingDirectory(clone + QStringLiteral("/src"));
    editor.start(QStringLiteral("sleep"), {QStringLiteral("300")});
    ASSERT_TRUE(editor.waitForStarted());
    test::ProbeWindow probe("probe", "OrvelProbe", static_cast<std::uint32_t>(editor.processId()));
    probe.activate();

    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                               .filePath(QStringLiteral("activity"));
    QElapsedTimer waited;
    waited.start();
    qint64 lookedAt = -1000;
    std::optional<QJsonObject> found;
    const bool logged = test::waitUntil(
        [&] {
            // Once a second: a hand on the mouse, and a look at the log.
            if (waited.elapsed() - lookedAt < 1000) return false;
            lookedAt = waited.elapsed();
            nudgePointer();
            for (const QJsonObject& line : loggedLines(folder))
                if (line.value(QStringLiteral("repo")).toString() == QStringLiteral("widgets")) found = line;
            return found.has_value();
        },
        110000);
    editor.kill();
    editor.waitForFinished();
    ASSERT_TRUE(logged) << "no line names the repository after " << waited.elapsed() / 1000 << " s; "
                        << loggedLines(folder).size() << " lines in all";
    EXPECT_EQ(found->value(QStringLiteral("app")).toString(), QStringLiteral("Orvel Probe"));
    EXPECT_EQ(found->value(QStringLiteral("bundleId")).toString(), QStringLiteral("com.example.OrvelProbe"));
    EXPECT_EQ(found->value(QStringLiteral("owner")).toString(), QStringLiteral("acme"));
    EXPECT_EQ(found->value(QStringLiteral("branch")).toString(), branch);
    // Nothing but the app, the repository and the branch: no folder or file name.
    EXPECT_EQ(found->keys(),
              (QStringList{QStringLiteral("app"), QStringLiteral("at"), QStringLiteral("branch"),
                           QStringLiteral("bundleId"), QStringLiteral("owner"), QStringLiteral("repo")}));

    window.close();
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
}

} // namespace
} // namespace orvel
