#include "app/core/platform/nudge_notifications_channel.h"
#include "tests/app/core/platform/channel_test_support.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;
using engine::ChannelValue;
using engine::mapOf;
using engine::MethodReply;
using test::await;

namespace {
QStringList warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) warnings << message;
}

Nudge standupNudge() {
    return Nudge{NudgeKind::preStandup,          "uid:abc@1736157600",
                 QDate(2025, 1, 6).startOfDay(), "Daily sync in 10m",
                 "Here's your standup draft.",   StandupDraftTarget{QDate(2025, 1, 6).startOfDay()}};
}
} // namespace

TEST(NudgeNotificationsChannel, NotificationIdIsKindKeyAndLocalDay) {
    Nudge nudge = standupNudge();
    EXPECT_EQ(NudgeNotificationsChannel::notificationId(nudge),
              "preStandup|uid:abc@1736157600|2025-01-06 00:00:00.000");
    nudge.kind = NudgeKind::endOfDay;
    nudge.key.clear();
    EXPECT_EQ(NudgeNotificationsChannel::notificationId(nudge), "endOfDay||2025-01-06 00:00:00.000");
}

TEST(NudgeNotificationsChannel, PostCountsOnlyATrueAnswerAsPosted) {
    struct Case {
        const char* name;
        MethodReply reply;
        bool posted;
    };
    const Case cases[] = {
        {"posted", MethodReply::success(true), true},
        {"not permitted", MethodReply::success(false), false},
        {"null answer", MethodReply::success({}), false},
        {"error reply", MethodReply::failure({"post_failed", "The request was refused."}), false},
        {"not implemented", MethodReply::notImplemented(), false},
    };
    test::ChannelPair c;
    NudgeNotificationsChannel channel(c.library);
    test::FakeNativeChannel native(c.native, u"nudges");
    for (const auto& testCase : cases) {
        native.answerWith("post", [&](const ChannelValue&) { return testCase.reply; });
        EXPECT_EQ(await(channel.post(standupNudge())), testCase.posted) << testCase.name;
    }
    EXPECT_EQ(native.lastArguments("post"),
              mapOf({{"id", "preStandup|uid:abc@1736157600|2025-01-06 00:00:00.000"},
                     {"title", "Daily sync in 10m"},
                     {"body", "Here's your standup draft."},
                     {"payload", "standup:2025-01-06"}}));
}

TEST(NudgeNotificationsChannel, ARefusedNudgeIsLoggedWithItsCodeOncePerNudgeAndDay) {
    test::ChannelPair c;
    NudgeNotificationsChannel channel(c.library);
    test::FakeNativeChannel native(c.native, u"nudges");
    native.answerError("post", "post_failed", "Refused.");
    Nudge nextDay = standupNudge();
    nextDay.day = QDate(2025, 1, 7).startOfDay();

    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    EXPECT_FALSE(await(channel.post(standupNudge())));
    EXPECT_FALSE(await(channel.post(standupNudge())));
    EXPECT_FALSE(await(channel.post(nextDay)));
    qInstallMessageHandler(previous);

    ASSERT_EQ(warnings.size(), 2) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].contains("post_failed"));
    EXPECT_TRUE(warnings[0].contains("preStandup|uid:abc@1736157600|2025-01-06 00:00:00.000"));
    EXPECT_TRUE(warnings[1].contains("2025-01-07"));
}

TEST(NudgeNotificationsChannel, WithoutANativeSideNothingFails) {
    test::ChannelPair c;
    NudgeNotificationsChannel channel(c.library);
    EXPECT_FALSE(await(channel.post(standupNudge())));
    EXPECT_FALSE(await(channel.notify("Away?", "Were you in a meeting?")));
    EXPECT_FALSE(await(channel.isPermitted()));
    EXPECT_FALSE(await(channel.requestPermission()));
    await(channel.startListening());
    await(channel.withdraw());
}

TEST(NudgeNotificationsChannel, AwayPromptPostsAndWithdrawsUnderItsOwnId) {
    test::ChannelPair c;
    NudgeNotificationsChannel channel(c.library);
    test::FakeNativeChannel native(c.native, u"nudges");
    native.answerError("post", "post_failed", "Refused.");
    native.answerNothing("withdraw");
    native.answer("isPermitted", true);
    native.answerError("requestPermission", "denied");

    // Like a nudge, the away prompt counts an error reply as not posted.
    EXPECT_FALSE(await(channel.notify("Away?", "Were you in a meeting?")));
    await(channel.withdraw());
    await(channel.startListening());
    EXPECT_TRUE(await(channel.isPermitted()));
    EXPECT_FALSE(await(channel.requestPermission()));

    EXPECT_EQ(native.methods(),
              (QStringList{"post", "withdraw", "listening", "isPermitted", "requestPermission"}));
    EXPECT_EQ(native.lastArguments("post"), mapOf({{"id", "away-prompt"},
                                                   {"title", "Away?"},
                                                   {"body", "Were you in a meeting?"},
                                                   {"payload", nullptr}}));
    EXPECT_EQ(native.lastArguments("withdraw"), mapOf({{"id", "away-prompt"}}));
}

TEST(NudgeNotificationsChannel, TapsReachOnlyCurrentListenersUntilDisposed) {
    test::ChannelPair c;
    NudgeNotificationsChannel channel(c.library);
    test::FakeNativeChannel native(c.native, u"nudges");

    test::expectSuccess(native.callLibrary("onTap", "today"));
    test::Listener<NudgeTarget> listener(channel.taps());
    test::expectSuccess(native.callLibrary("onTap", "replay:2025-03-04"));
    test::expectSuccess(native.callLibrary("onTap", 42)); // not a payload: ignored
    test::expectSuccess(native.callLibrary("onSomething", "today"));
    EXPECT_EQ(listener.values, (QList<NudgeTarget>{DayReplayTarget{QDate(2025, 3, 4).startOfDay()}}));

    channel.dispose();
    EXPECT_TRUE(listener.done);
    EXPECT_EQ(native.callLibrary("onTap", "today").kind, MethodReply::Kind::NotImplemented);
}
