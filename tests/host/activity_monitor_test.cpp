// The activity monitor over an X server the test sets, a /proc and application folders of its own.
#include "host/activity/activity_source.h"
#include "host/activity/desktop_entries.h"
#include "host/system/desktop_session.h"
#include "tests/host/fakes/fake_x11_desktop.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using protocol::activity::Reading;

void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// A /proc of processes the test makes up: each with its working folder, start time and children.
class FakeProc {
public:
    explicit FakeProc(const QString& root) : root_(root) {}
    void add(int pid, const QString& cwd, qulonglong startTicks, const QList<int>& children = {}) {
        const QString folder = QStringLiteral("%1/%2").arg(root_).arg(pid);
        QDir().mkpath(folder);
        if (!cwd.isEmpty()) QFile::link(cwd, folder + QStringLiteral("/cwd"));
        // A name with a space and a parenthesis, as a process may have.
        QByteArray stat = QByteArray::number(pid) + " (tmux: server) S 1";
        for (int field = 5; field <= 21; ++field)
            stat += " 0";
        stat += " " + QByteArray::number(startTicks) + " 0 0\n";
        writeFile(folder + QStringLiteral("/stat"), stat);
        QByteArray list;
        for (int child : children)
            list += QByteArray::number(child) + ' ';
        writeFile(QStringLiteral("%1/task/%2/children").arg(folder).arg(pid), list);
    }

private:
    QString root_;
};

struct Fixture {
    Fixture() {
        home = dir.filePath("home");
        work = dir.filePath("work");
        shell = dir.filePath("work/shell");
        for (const QString& folder : {home, shell})
            QDir().mkpath(folder);
        FakeProc proc(dir.filePath("proc"));
        proc.add(4000, work, 100, {4001, 4002, 4003});
        proc.add(4001, dir.filePath("work"), 150);
        proc.add(4002, shell, 300); // the newest child
        proc.add(4003, dir.filePath("gone"), 200);
        writeFile(
            dir.filePath("apps/com.example.OrvelProbe.desktop"),
            "[Desktop Entry]\nType=Application\nName=Orvel Probe\nName[xx]=Sonde\nStartupWMClass=OrvelProbe\n"
            "[Desktop Action new]\nName=New Probe\n");
        x11 = std::make_shared<test::FakeX11Desktop>();
    }

    std::unique_ptr<host::ActivitySource> source(bool wayland = false) const {
        host::X11ActivitySources sources;
        sources.x11 = x11;
        sources.waylandSession = wayland;
        sources.ownPid = 777;
        sources.procRoot = dir.filePath("proc");
        sources.applicationFolders = {dir.filePath("apps")};
        sources.home = home;
        return host::x11ActivitySource(std::move(sources));
    }

    QTemporaryDir dir;
    QString home, work, shell;
    std::shared_ptr<test::FakeX11Desktop> x11;
};

TEST(ActivityMonitor, ReadsTheActiveWindowsApplicationAndWorkingFolder) {
    Fixture fixture;
    struct Case {
        const char* name;
        std::optional<host::X11Window> active;
        std::optional<Reading> expected;
    };
    const Case cases[] = {
        {"no active window", std::nullopt, std::nullopt},
        {"a window of no application", host::X11Window{"", "", std::nullopt}, std::nullopt},
        {"a window with a desktop entry", host::X11Window{"probe", "OrvelProbe", 4000},
         Reading{"Orvel Probe", "com.example.OrvelProbe", fixture.shell, std::nullopt}},
        {"a window without one", host::X11Window{"xterm", "XTerm", std::nullopt},
         Reading{"XTerm", "XTerm", std::nullopt, std::nullopt}},
        {"a window of a process that is gone", host::X11Window{"xterm", "XTerm", 9999},
         Reading{"XTerm", "XTerm", std::nullopt, std::nullopt}},
        {"our own window", host::X11Window{"orvel", "Orvel", 777},
         Reading{"Orvel", "com.halvenor.orvel", std::nullopt, std::nullopt}},
    };
    const auto source = fixture.source();
    EXPECT_TRUE(source->isTrusted());
    EXPECT_TRUE(source->requestAccess());
    for (const Case& c : cases) {
        fixture.x11->active = c.active;
        EXPECT_EQ(test::await(source->read()), c.expected) << c.name;
    }
}

TEST(ActivityMonitor, AnswersNullWhileTheXServerHangsAndReadsAgainOnceItAnswers) {
    Fixture fixture;
    fixture.x11->active = host::X11Window{"xterm", "XTerm", std::nullopt};
    const auto source = fixture.source();
    fixture.x11->hang(true);
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(test::await(source->read()), std::nullopt);
    EXPECT_LT(waited.elapsed(), 2500);
    fixture.x11->hang(false);
    EXPECT_TRUE(test::waitUntil([&] { return test::await(source->read()).has_value(); }));
}

TEST(ActivityMonitor, MayNotLookInAWaylandSessionOrWithoutAnXServer) {
    Fixture fixture;
    fixture.x11->active = host::X11Window{"probe", "OrvelProbe", 4000};
    const auto wayland = fixture.source(/*wayland*/ true);
    EXPECT_FALSE(wayland->isTrusted());
    EXPECT_FALSE(wayland->requestAccess());
    EXPECT_EQ(test::await(wayland->read()), std::nullopt);

    fixture.x11.reset();
    const auto headless = fixture.source();
    EXPECT_FALSE(headless->isTrusted());
    EXPECT_EQ(test::await(headless->read()), std::nullopt);
}

TEST(DesktopSession, IsWaylandByItsDisplayOrItsSessionType) {
    struct Case {
        const char* waylandDisplay;
        const char* sessionType;
        bool wayland;
    };
    const Case cases[] = {
        {"wayland-0", "x11", true}, // XWayland: the X server sees only part of the desktop
        {"", "wayland", true},      {nullptr, "Wayland", true}, {nullptr, "x11", false},
        {"", "tty", false},         {nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        QProcessEnvironment environment;
        if (c.waylandDisplay) environment.insert("WAYLAND_DISPLAY", c.waylandDisplay);
        if (c.sessionType) environment.insert("XDG_SESSION_TYPE", c.sessionType);
        EXPECT_EQ(host::isWaylandSession(environment), c.wayland)
            << (c.waylandDisplay ? c.waylandDisplay : "-") << " " << (c.sessionType ? c.sessionType : "-");
    }
}

TEST(WorkingFolder, IsTheNewestChildsElseTheProcesssOwnButNeverRootOrHome) {
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    const QString project = dir.filePath("project");
    const QString older = dir.filePath("older");
    for (const QString& folder : {home, project, older})
        QDir().mkpath(folder);
    FakeProc proc(dir.filePath("proc"));
    proc.add(10, project, 100, {11, 12});
    proc.add(11, older, 900);
    proc.add(12, QString(), 1000); // newest, but its folder cannot be read
    proc.add(20, project, 100);
    proc.add(30, home, 100);
    proc.add(40, QStringLiteral("/"), 100);
    proc.add(50, project, 100, {51});
    proc.add(51, home + QStringLiteral("/"), 200);
    const QString root = dir.filePath("proc");
    EXPECT_EQ(host::workingFolder(root, 10, home), older);
    EXPECT_EQ(host::workingFolder(root, 20, home), project);
    EXPECT_EQ(host::workingFolder(root, 30, home), std::nullopt);
    EXPECT_EQ(host::workingFolder(root, 40, home), std::nullopt);
    EXPECT_EQ(host::workingFolder(root, 50, home), std::nullopt);
    EXPECT_EQ(host::workingFolder(root, 60, home), std::nullopt);
}

TEST(DesktopEntries, MatchTheWindowClassBeforeTheFileName) {
    QTemporaryDir dir;
    const QString user = dir.filePath("user");
    const QString system = dir.filePath("system");
    writeFile(user + "/org.example.Editor.desktop",
              "[Desktop Entry]\nType=Application\nName=Editor (mine)\nStartupWMClass=editor-main\n");
    writeFile(system + "/org.example.Editor.desktop",
              "[Desktop Entry]\nType=Application\nName=Editor\nStartupWMClass=editor-main\n");
    writeFile(system + "/editor-main.desktop", "[Desktop Entry]\nType=Application\nName=Other editor\n");
    writeFile(system + "/gnome/terminal.desktop", "[Desktop Entry]\nType=Application\nName=Terminal\n");
    writeFile(system + "/hidden.desktop", "[Desktop Entry]\nType=Application\nName=Hidden\nHidden=true\n");
    writeFile(system + "/link.desktop", "[Desktop Entry]\nType=Link\nName=A link\n");
    host::DesktopEntries entries({user, system});
    struct Case {
        const char* windowClass;
        const char* instance;
        std::optional<host::DesktopEntry> expected;
    };
    const Case cases[] = {
        {"Editor-main", "editor-main", host::DesktopEntry{"org.example.Editor", "Editor (mine)"}},
        {"Gnome-terminal", "GNOME-TERMINAL", host::DesktopEntry{"gnome-terminal", "Terminal"}},
        {"Hidden", "hidden", std::nullopt},
        {"Link", "link", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entries.forWindow(c.windowClass, c.instance), c.expected) << c.windowClass;

    // A newly installed application is found without a restart. Folder times tick coarsely, so the
    // install waits out the tick of the first scan (a real one never lands in the same few milliseconds).
    QThread::msleep(50);
    writeFile(system + "/Newcomer.desktop", "[Desktop Entry]\nType=Application\nName=Newcomer\n");
    EXPECT_EQ(entries.forWindow("newcomer", "newcomer"), (host::DesktopEntry{"Newcomer", "Newcomer"}));
}

} // namespace
} // namespace orvel
