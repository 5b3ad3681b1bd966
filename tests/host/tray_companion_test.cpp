// The tray over the companion bridge, with the test as the library and as the desktop: its tooltip and
// ticker, when its menu is rebuilt, and what choosing an item does. Offscreen there is no tray, so the icon
// stays hidden, as on a desktop without one.
#include "host/tray/tray_companion.h"
#include "tests/host/fakes/companion_library.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using engine::ChannelList;
using engine::ChannelValue;
using engine::mapOf;
using engine::MethodReply;

ChannelValue timerSnapshot(const QDateTime& startedAt) {
    return mapOf(
        {{"timer", mapOf({{"taskId", "t1"},
                          {"title", "Write report"},
                          {"startedAt", ChannelValue::integer(startedAt.toMSecsSinceEpoch())}})},
         {"tasks", ChannelList{mapOf({{"id", "t1"}, {"title", "Write report"}, {"projectName", "Orvel"}}),
                               mapOf({{"id", "t2"}, {"title", "Call Ana"}})}}});
}

// The texts of a menu's entries, a submenu's after "▸", separators as "—".
QStringList texts(const QMenu& menu) {
    QStringList lines;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            lines << "—";
        else if (action->menu())
            lines << action->text() + " ▸ " + texts(*action->menu()).join(" | ");
        else
            lines << action->text();
    }
    return lines;
}

QAction* find(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) return action;
        if (action->menu())
            if (QAction* inner = find(*action->menu(), text)) return inner;
    }
    return nullptr;
}

class Tray {
public:
    Tray() {
        host::TrayCompanion::Desktop desktop;
        desktop.openOrvel = [this] { done << "open"; };
        desktop.quickCapture = [this] { done << "capture"; };
        desktop.quit = [this] { done << "quit"; };
        desktop.alert = [this](const QString& message) { done << "alert: " + message; };
        tray = std::make_unique<host::TrayCompanion>(library.bridge, library.clock, desktop);
    }

    void push(const ChannelValue& snapshot) {
        EXPECT_EQ(library.call(protocol::companion::update, snapshot).kind, MethodReply::Kind::Success);
    }
    void open() { emit tray->menu().aboutToShow(); }
    void close() { emit tray->menu().aboutToHide(); }
    void choose(const QString& text) {
        open();
        QAction* action = find(tray->menu(), text);
        ASSERT_TRUE(action) << text.toStdString() << " in " << texts(tray->menu()).join(", ").toStdString();
        action->trigger();
        close();
        library.settle();
    }

    test::CompanionLibrary library;
    QStringList done;
    std::unique_ptr<host::TrayCompanion> tray;
};

TEST(TrayCompanion, ShowsTheSnapshotThatCameBeforeIt) {
    test::CompanionLibrary library;
    EXPECT_EQ(library.call(protocol::companion::update, timerSnapshot(library.clock.now().addSecs(-65))).kind,
              MethodReply::Kind::Success);
    host::TrayCompanion tray(library.bridge, library.clock, {});
    EXPECT_TRUE(tray.model().timer());
    EXPECT_EQ(tray.toolTip(), "Orvel, timer running\n01:05");
    EXPECT_FALSE(tray.iconShown());
}

TEST(TrayCompanion, TicksTheTooltipOnlyWhileATimerRuns) {
    Tray tray;
    EXPECT_EQ(tray.tray->toolTip(), "Orvel");
    EXPECT_FALSE(tray.tray->ticking());

    tray.push(timerSnapshot(tray.library.clock.now().addSecs(-3598)));
    EXPECT_TRUE(tray.tray->ticking());
    EXPECT_EQ(tray.tray->toolTip(), "Orvel, timer running\n59:58");
    tray.library.clock.advance(std::chrono::seconds(2));
    EXPECT_EQ(tray.tray->toolTip(), "Orvel, timer running\n1:00:00");

    // The menu's "Timing" line is as of its last rebuild; only the tooltip ticks.
    tray.open();
    EXPECT_EQ(texts(tray.tray->menu()).first(), "Timing Write report · 1:00:00");
    tray.library.clock.advance(std::chrono::seconds(5));
    EXPECT_EQ(texts(tray.tray->menu()).first(), "Timing Write report · 1:00:00");
    EXPECT_EQ(tray.tray->toolTip(), "Orvel, timer running\n1:00:05");

    tray.push(mapOf({}));
    EXPECT_FALSE(tray.tray->ticking());
    EXPECT_EQ(tray.tray->toolTip(), "Orvel");
    tray.library.clock.advance(std::chrono::seconds(3));
    EXPECT_EQ(tray.tray->toolTip(), "Orvel");

    // A timer started again ticks from its own start, with one ticker.
    tray.push(timerSnapshot(tray.library.clock.now()));
    tray.library.clock.advance(std::chrono::seconds(3));
    EXPECT_EQ(tray.tray->toolTip(), "Orvel, timer running\n00:03");
}

TEST(TrayCompanion, RebuildsTheMenuWhenItOpensAndWhileItIsOpen) {
    Tray tray;
    tray.open();
    EXPECT_EQ(texts(tray.tray->menu()).mid(0, 2), (QStringList{"No timer running", "Today's list is clear"}));

    // Open: the snapshot shows at once.
    tray.push(timerSnapshot(tray.library.clock.now()));
    EXPECT_EQ(texts(tray.tray->menu()).mid(0, 3),
              (QStringList{"Timing Write report · 00:00", "Stop Timer",
                           "Switch To ▸ Write report — Orvel | Call Ana"}));
    // Closed: it shows when the menu next opens.
    tray.close();
    tray.push(mapOf({}));
    EXPECT_EQ(texts(tray.tray->menu()).first(), "Timing Write report · 00:00");
    tray.open();
    EXPECT_EQ(texts(tray.tray->menu()).first(), "No timer running");
    // Labels cannot be chosen; actions can.
    EXPECT_FALSE(find(tray.tray->menu(), "No timer running")->isEnabled());
    EXPECT_TRUE(find(tray.tray->menu(), "Clock In")->isEnabled());
}

TEST(TrayCompanion, SendsTheChosenCommandsAndShowsRefusals) {
    struct Case {
        const char* name;
        const char* item;
        MethodReply reply;
        ChannelValue command;
        QStringList done;
        int broughtForward;
    };
    const Case cases[] = {
        {"a task, done",
         "Call Ana",
         MethodReply::success(mapOf({{"ok", true}, {"message", "Timing Call Ana"}})),
         mapOf({{"command", "startTimer"}, {"taskId", "t2"}}),
         {},
         0},
        {"stop, refused",
         "Stop Timer",
         MethodReply::success(mapOf({{"ok", false}, {"message", "No timer is running."}})),
         mapOf({{"command", "stopTimer"}}),
         {"alert: No timer is running."},
         0},
        {"needs the app",
         "Write report — Orvel",
         MethodReply::success(mapOf({{"ok", false}, {"message", "Finish in Orvel"}, {"needsApp", true}})),
         mapOf({{"command", "startTimer"}, {"taskId", "t1"}}),
         {},
         1},
        {"the library errs",
         "Stop Timer",
         MethodReply::failure({"bad_args", "stopTimer needs nothing", {}}),
         mapOf({{"command", "stopTimer"}}),
         {"alert: stopTimer needs nothing"},
         0},
        {"not implemented",
         "Stop Timer",
         MethodReply::notImplemented(),
         mapOf({{"command", "stopTimer"}}),
         {"alert: Orvel didn't finish starting. Open Orvel and try again."},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tray tray;
        tray.library.answers["ping"] = MethodReply::success(true);
        tray.library.answers["run"] = c.reply;
        tray.push(timerSnapshot(tray.library.clock.now()));
        tray.choose(c.item);
        ASSERT_EQ(tray.library.methods(), (QStringList{"ping", "run"}));
        EXPECT_EQ(tray.library.received[1].arguments, c.command);
        EXPECT_EQ(tray.done, c.done);
        EXPECT_EQ(tray.library.broughtForward, c.broughtForward);
    }
}

TEST(TrayCompanion, JoinsClocksAndDoesTheHostsOwnActions) {
    Tray tray;
    tray.library.answers["ping"] = MethodReply::success(true);
    tray.library.answers["run"] = MethodReply::success(mapOf({{"ok", true}, {"message", ""}}));
    const QDateTime now = tray.library.clock.now();
    tray.push(
        mapOf({{"nextMeeting", mapOf({{"key", "m1@1"},
                                      {"title", "Stand-up"},
                                      {"startLabel", "9:30 AM"},
                                      {"start", ChannelValue::integer(now.addSecs(600).toMSecsSinceEpoch())},
                                      {"end", ChannelValue::integer(now.addSecs(1500).toMSecsSinceEpoch())},
                                      {"link", "https://meet.example.com/abc"}})}}));
    tray.choose("Join Stand-up");
    tray.choose("Clock In");
    ASSERT_EQ(tray.library.methods(), (QStringList{"ping", "run", "run"}));
    EXPECT_EQ(tray.library.received[1].arguments, mapOf({{"command", "joinMeeting"}, {"key", "m1@1"}}));
    EXPECT_EQ(tray.library.received[2].arguments, mapOf({{"command", "clockIn"}}));

    tray.choose("Quick Capture…");
    tray.choose("Open Orvel");
    tray.choose("Quit Orvel");
    EXPECT_EQ(tray.done, (QStringList{"capture", "open", "quit"}));
    // None of them is a command.
    EXPECT_EQ(tray.library.methods().size(), 3);
}

} // namespace
} // namespace orvel
