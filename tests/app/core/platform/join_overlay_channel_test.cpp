#include "app/core/platform/join_overlay_channel.h"
#include "engine/completion.h"
#include "tests/app/core/platform/channel_test_support.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace orvel;
using engine::ChannelList;
using engine::ChannelValue;
using engine::mapOf;
using engine::MethodReply;
using test::await;

namespace {

OverlayMeeting meeting(const QString& id, const QString& title) {
    OverlayMeeting m;
    m.meetingId = id;
    m.occurrenceStart = QDateTime::fromMSecsSinceEpoch(1736157600000);
    m.end = m.occurrenceStart.addSecs(1800);
    m.title = title;
    m.startLabel = "10:00 AM";
    return m;
}

// The overlay's two questions, answered as the test decides.
struct Questions {
    QStringList asked;
    bool dark = true;
    engine::Completion<bool> recordable;
    bool recordableReady = false;

    JoinOverlayChannel::IsDark isDark() {
        return [this] {
            asked << "isDark";
            return dark;
        };
    }
    JoinOverlayChannel::Recordable canRecord() {
        return [this]() -> QCoro::Task<bool> {
            asked << "recordable";
            co_return co_await recordable;
        };
    }
};

} // namespace

TEST(JoinOverlayChannel, ShowAsksDarkThenWaitsForRecordableAndSendsTheCardsInOrder) {
    test::ChannelPair c;
    Questions questions;
    JoinOverlayChannel channel(c.library, questions.isDark(), questions.canRecord());
    test::FakeNativeChannel native(c.native, u"join_overlay");
    native.answerNothing("show");

    const OverlayMeeting standup = meeting("m1", "Standup");
    const OverlayMeeting review = meeting("m2", "Review");
    auto shown = channel.show({standup, review});
    EXPECT_EQ(questions.asked, (QStringList{"isDark", "recordable"}));
    test::drainEvents();
    EXPECT_TRUE(native.calls().empty()) << "show went out before recordable answered";

    questions.recordable.resolve(true);
    await(std::move(shown));
    EXPECT_EQ(native.methods(), QStringList{"show"});
    EXPECT_EQ(native.lastArguments("show"), mapOf({{"dark", true},
                                                   {"recordable", true},
                                                   {"cards", ChannelList{standup.toMap(), review.toMap()}}}));
}

TEST(JoinOverlayChannel, CallsReachTheNativeSideInTheOrderTheyWereMade) {
    test::ChannelPair c;
    Questions questions;
    JoinOverlayChannel channel(c.library, questions.isDark(), questions.canRecord());
    test::FakeNativeChannel native(c.native, u"join_overlay");
    for (const char* method : {"show", "append", "removeCard", "dismiss", "showError", "setRecording"})
        native.answerNothing(method);

    auto shown = channel.show({meeting("m1", "Standup")});
    auto recording = channel.setRecording("m1@1736157600", true);
    auto error = channel.showError("m1@1736157600", "Couldn't open the meeting link");
    auto removed = channel.removeCard("m1@1736157600");
    auto dismissed = channel.dismiss();
    test::drainEvents();
    EXPECT_TRUE(native.calls().empty()) << "a call overtook the show still waiting for recordable";

    questions.recordable.resolve(false);
    await(std::move(dismissed));
    await(std::move(shown));
    EXPECT_EQ(native.methods(), (QStringList{"show", "setRecording", "showError", "removeCard", "dismiss"}));
    EXPECT_EQ(native.lastArguments("setRecording"), mapOf({{"key", "m1@1736157600"}, {"recording", true}}));
    EXPECT_EQ(native.lastArguments("showError"),
              mapOf({{"key", "m1@1736157600"}, {"message", "Couldn't open the meeting link"}}));
    EXPECT_EQ(native.lastArguments("removeCard"), mapOf({{"key", "m1@1736157600"}}));
    EXPECT_TRUE(native.lastArguments("dismiss").isNull());
    EXPECT_EQ(native.lastArguments("show").value(u"recordable"), ChannelValue(false));
}

TEST(JoinOverlayChannel, NoCallFailsTowardsTheLibrary) {
    test::ChannelPair c;
    bool dark = false;
    int asked = 0;
    JoinOverlayChannel channel(
        c.library, [&] { return dark; },
        [&]() -> QCoro::Task<bool> {
            if (++asked == 1) throw std::runtime_error("capability unknown");
            co_return true;
        });

    // No native side at all: every call completes.
    await(channel.show({meeting("m1", "Standup")}));
    await(channel.dismiss());

    test::FakeNativeChannel native(c.native, u"join_overlay");
    native.answerError("append", "busy");
    native.answerNotImplemented("dismiss");
    // A recordable question that fails still puts the cards up, without the offer to record.
    asked = 0;
    await(channel.append({meeting("m2", "Review")}));
    await(channel.dismiss());
    EXPECT_EQ(native.methods(), (QStringList{"append", "dismiss"}));
    EXPECT_EQ(native.lastArguments("append").value(u"recordable"), ChannelValue(false));
    EXPECT_EQ(native.lastArguments("append").value(u"dark"), ChannelValue(false));
}

TEST(JoinOverlayChannel, OverlayActionsReachTheCallbacksOnceSet) {
    test::ChannelPair c;
    JoinOverlayChannel channel(
        c.library, [] { return true; }, []() -> QCoro::Task<bool> { co_return true; });
    test::FakeNativeChannel native(c.native, u"join_overlay");

    // Before the manager sets its callbacks, actions are answered and dropped.
    test::expectSuccess(native.callLibrary("onJoin", "m1@1"));
    test::expectSuccess(native.callLibrary("onDismiss"));

    QStringList actions;
    channel.setOnJoin([&](const QString& key) { actions << "join " + key; });
    channel.setOnSkip([&](const QString& key) { actions << "skip " + key; });
    channel.setOnDismiss([&] { actions << "dismiss"; });
    channel.setOnRecordToggle(
        [&](const QString& key, bool on) { actions << "record " + key + (on ? " on" : " off"); });

    test::expectSuccess(native.callLibrary("onJoin", "m1@1"));
    test::expectSuccess(native.callLibrary("onSkip", "m2@2"));
    test::expectSuccess(native.callLibrary("onRecordToggle", mapOf({{"key", "m1@1"}, {"on", true}})));
    test::expectSuccess(native.callLibrary("onRecordToggle", mapOf({{"key", "m1@1"}}))); // no "on": nothing
    test::expectSuccess(native.callLibrary("onDismiss"));
    test::expectSuccess(native.callLibrary("onSomethingNew", "x"));
    EXPECT_EQ(actions, (QStringList{"join m1@1", "skip m2@2", "record m1@1 on", "dismiss"}));

    // Arguments of the wrong kind come back to the native caller as error replies.
    EXPECT_EQ(native.callLibrary("onRecordToggle", "m1@1").kind, MethodReply::Kind::Error);
    EXPECT_EQ(native.callLibrary("onJoin", mapOf({{"key", "m1@1"}})).kind, MethodReply::Kind::Error);
    EXPECT_EQ(actions.size(), 4);
}

TEST(JoinOverlayChannel, DisposeDropsWhatHasNotGoneOut) {
    test::ChannelPair c;
    Questions questions;
    JoinOverlayChannel channel(c.library, questions.isDark(), questions.canRecord());
    test::FakeNativeChannel native(c.native, u"join_overlay");
    bool joined = false;
    channel.setOnJoin([&](const QString&) { joined = true; });

    auto shown = channel.show({meeting("m1", "Standup")});
    auto dismissed = channel.dismiss();
    channel.dispose();
    await(std::move(dismissed));
    questions.recordable.resolve(true);
    await(std::move(shown));
    await(channel.dismiss());
    test::drainEvents();
    EXPECT_TRUE(native.calls().empty());
    EXPECT_EQ(native.callLibrary("onJoin", "m1@1").kind, MethodReply::Kind::NotImplemented);
    EXPECT_FALSE(joined);
}
