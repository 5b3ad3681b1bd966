// What a task row offers and shows follows the task's state and the callbacks its list passes.
#include "app/shared/widgets/layout/external_link.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/meetings/join_meeting_button.h"
#include "app/shared/widgets/tasks/task_row_card.h"
#include "tests/support/fake_link_opener.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace orvel;
using Kind = TaskRowCardState::MetaKind;

namespace {

struct Row {
    bool done = false;
    bool running = false;
    bool canStart = true;
    bool canStop = false;
    bool canStopWaiting = false;
    bool onAgent = false;
};

void apply(TaskRowCardState& state, const Row& row) {
    state.setProperty("done", row.done);
    state.setProperty("running", row.running);
    state.setProperty("canStart", row.canStart);
    state.setProperty("canStop", row.canStop);
    state.setProperty("canStopWaiting", row.canStopWaiting);
    state.setProperty("waiting", row.canStopWaiting);
    state.setProperty("waitingOnAgent", row.onAgent);
}

QStringList menuLabels(const TaskRowCardState& state) {
    QStringList labels;
    for (const QString& action : state.menuActions())
        labels << state.menuLabel(action);
    return labels;
}

} // namespace

TEST(TaskRowCard, ButtonsAndMenuFollowStateAndCallbacks) {
    struct Case {
        const char* name;
        Row row;
        bool play;
        bool stop;
        QStringList menu;
    };
    const Case cases[] = {
        {"open task", {}, true, false, {"Edit task", "Mark complete", "Start timer", "Delete task"}},
        {"done task", {.done = true}, false, false, {"Edit task", "Mark incomplete", "Delete task"}},
        {"running task",
         {.running = true, .canStop = true},
         false,
         true,
         {"Edit task", "Mark complete", "Delete task"}},
        {"running without a stop callback",
         {.running = true},
         false,
         false,
         {"Edit task", "Mark complete", "Delete task"}},
        {"no start callback",
         {.canStart = false},
         false,
         false,
         {"Edit task", "Mark complete", "Delete task"}},
        {"agent wait",
         {.canStopWaiting = true, .onAgent = true},
         true,
         false,
         {"Edit task", "Mark complete", "Take back from agent", "Start timer", "Delete task"}},
        {"other wait",
         {.canStopWaiting = true},
         true,
         false,
         {"Edit task", "Mark complete", "Stop waiting", "Start timer", "Delete task"}},
        {"agent wait, list without stop waiting",
         {.onAgent = true},
         true,
         false,
         {"Edit task", "Mark complete", "Start timer", "Delete task"}},
    };
    for (const Case& c : cases) {
        TaskRowCardState state;
        apply(state, c.row);
        EXPECT_EQ(state.showsPlay(), c.play) << c.name;
        EXPECT_EQ(state.showsStop(), c.stop) << c.name;
        EXPECT_EQ(menuLabels(state), c.menu) << c.name;
    }
}

TEST(TaskRowCard, MetaTextPrefersRunningTimeThenAccentThenWarningAndKeepsTheEstimate) {
    struct Case {
        const char* name;
        bool running;
        const char* runningTime;
        const char* first;
        const char* second;
        const char* estimate;
        Kind kind;
        const char* text;
    };
    const Case cases[] = {
        {"running", true, "0:12:05", "Mar 4", "Due Mar 9", "1h", Kind::RunningTime, "0:12:05"},
        {"running, time not known yet", true, "", "Mar 4", "", "1h", Kind::RunningChip, ""},
        {"first", false, "0:12:05", "Mar 4", "Due Mar 9", "1h", Kind::Accent, "Mar 4 · ~1h"},
        {"first, no estimate", false, "", "Today", "", "", Kind::Accent, "Today"},
        {"second", false, "", "", "Due Mar 9", "1h", Kind::Warning, "Due Mar 9 · ~1h"},
        {"estimate", false, "", "", "", "1h 30m", Kind::Estimate, "~1h 30m"},
        {"nothing", false, "", "", "", "", Kind::None, ""},
    };
    for (const Case& c : cases) {
        TaskRowCardState state;
        state.setProperty("running", c.running);
        state.setProperty("runningTime", QString::fromUtf8(c.runningTime));
        state.setProperty("firstMeta", QString::fromUtf8(c.first));
        state.setProperty("secondMeta", QString::fromUtf8(c.second));
        state.setProperty("estimate", QString::fromUtf8(c.estimate));
        EXPECT_EQ(state.metaKind(), c.kind) << c.name;
        EXPECT_EQ(state.metaText(), QString::fromUtf8(c.text)) << c.name;
    }
}

TEST(TaskRowCard, FollowUpEndsTheWaitingLine) {
    TaskRowCardState state;
    EXPECT_EQ(state.followUpText(), QString());
    state.setProperty("followUp", QStringLiteral("Fri"));
    EXPECT_EQ(state.followUpText(), QStringLiteral("Follow up · Fri"));
}

TEST(JoinMeetingButton, NamesTheServiceAndOpensOnlyWebLinks) {
    EXPECT_EQ(joinMeetingTooltip("https://us02web.zoom.us/j/123"), "Join Zoom");
    EXPECT_EQ(joinMeetingTooltip("https://meet.google.com/abc-defg-hij"), "Join Google Meet");
    EXPECT_EQ(joinMeetingTooltip("https://example.com/room"), "Join meeting");

    struct Case {
        const char* url;
        bool desktopOpens;
        bool opened;
    };
    const Case cases[] = {
        {"https://us02web.zoom.us/j/123", true, true},
        {"https://us02web.zoom.us/j/123", false, false},
        {"zoommtg://zoom.us/join?confno=123", true, false},
        {"file:///tmp/invite.ics", true, false},
        {"javascript:alert(1)", true, false},
        {"https://", true, false},
        {"", true, false},
    };
    for (const Case& c : cases) {
        test::FakeLinkOpener opener;
        opener.refuses = !c.desktopOpens;
        SnackBarMessenger messenger;
        EXPECT_EQ(openMeetingLink(opener, &messenger, QString::fromUtf8(c.url)), c.opened) << c.url;
        EXPECT_EQ(messenger.current() ? messenger.current()->text() : QString(),
                  c.opened ? QString() : QStringLiteral("Couldn't open the meeting link"))
            << c.url;
    }
    test::FakeLinkOpener opener;
    EXPECT_FALSE(openMeetingLink(opener, nullptr, QStringLiteral("ftp://example.com")))
        << "no messenger: quiet";
    EXPECT_TRUE(opener.opened.isEmpty());
}
