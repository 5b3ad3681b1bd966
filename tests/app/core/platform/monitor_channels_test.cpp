#include "app/core/platform/activity_monitor.h"
#include "app/core/platform/presence_monitor.h"
#include "app/core/platform/sleep_monitor.h"
#include "tests/app/core/platform/channel_test_support.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using engine::ChannelValue;
using engine::mapOf;
using test::await;

TEST(MonitorChannels, WithoutANativeSideAnswerFalseOrNone) {
    test::ChannelPair c;
    ActivityMonitor activity(c.library);
    PresenceMonitor presence(c.library);
    SleepMonitor sleep(c.library);

    EXPECT_FALSE(await(activity.isTrusted()));
    EXPECT_FALSE(await(activity.requestAccess()));
    EXPECT_EQ(await(activity.read()), std::nullopt);
    EXPECT_EQ(await(presence.sample()), std::nullopt);
    EXPECT_FALSE(await(presence.callAttention()));
    EXPECT_EQ(await(sleep.lastSleepTime()), std::nullopt);
}

TEST(MonitorChannels, ErrorRepliesAndNullAnswersGiveFalseOrNone) {
    test::ChannelPair c;
    ActivityMonitor activity(c.library);
    PresenceMonitor presence(c.library);
    SleepMonitor sleep(c.library);
    test::FakeNativeChannel activityNative(c.native, u"activity");
    test::FakeNativeChannel presenceNative(c.native, u"presence");
    test::FakeNativeChannel sleepNative(c.native, u"sleep");
    activityNative.answerError("isTrusted", "denied");
    activityNative.answerNothing("requestAccess");
    activityNative.answerError("read", "denied");
    presenceNative.answerError("getPresence", "denied");
    presenceNative.answerNothing("callAttention");
    sleepNative.answerError("getLastSleepTime", "denied");

    EXPECT_FALSE(await(activity.isTrusted()));
    EXPECT_FALSE(await(activity.requestAccess()));
    EXPECT_EQ(await(activity.read()), std::nullopt);
    EXPECT_EQ(await(presence.sample()), std::nullopt);
    EXPECT_FALSE(await(presence.callAttention()));
    EXPECT_EQ(await(sleep.lastSleepTime()), std::nullopt);

    activityNative.answer("isTrusted", true);
    presenceNative.answer("callAttention", true);
    EXPECT_TRUE(await(activity.isTrusted()));
    EXPECT_TRUE(await(presence.callAttention()));
    EXPECT_EQ(activityNative.methods(), (QStringList{"isTrusted", "requestAccess", "read", "isTrusted"}));
}

TEST(ActivityMonitor, ReadsTheFrontApplication) {
    struct Case {
        const char* name;
        ChannelValue answer;
        std::optional<ActivityReading> expected;
    };
    const Case cases[] = {
        {"no application in front", {}, std::nullopt},
        {"empty bundle id", mapOf({{"app", "Safari"}, {"bundleId", ""}}), std::nullopt},
        {"bundle id not text", mapOf({{"app", "Safari"}, {"bundleId", 3}}), std::nullopt},
        {"app missing", mapOf({{"bundleId", "com.apple.Safari"}}), std::nullopt},
        {"empty app name", mapOf({{"app", ""}, {"bundleId", "com.example.tool"}}),
         ActivityReading{"", "com.example.tool", std::nullopt, std::nullopt}},
        {"document and url",
         mapOf({{"app", "Safari"},
                {"bundleId", "com.apple.Safari"},
                {"document", "/a.txt"},
                {"url", "https://x.org"}}),
         ActivityReading{"Safari", "com.apple.Safari", "/a.txt", "https://x.org"}},
        {"null document", mapOf({{"app", "Safari"}, {"bundleId", "com.apple.Safari"}, {"document", nullptr}}),
         ActivityReading{"Safari", "com.apple.Safari", std::nullopt, std::nullopt}},
    };
    test::ChannelPair c;
    ActivityMonitor monitor(c.library);
    test::FakeNativeChannel native(c.native, u"activity");
    for (const auto& testCase : cases) {
        native.answer("read", testCase.answer);
        EXPECT_EQ(await(monitor.read()), testCase.expected) << testCase.name;
    }

    native.answer("read", mapOf({{"app", "Preview"}, {"bundleId", "com.apple.Preview"}, {"document", 5}}));
    EXPECT_THROW(await(monitor.read()), engine::ChannelTypeError);
}

TEST(PresenceMonitor, SampleRoundsToMillisecondsAndOnlyTrueLocks) {
    struct Case {
        const char* name;
        ChannelValue answer;
        std::optional<PresenceSample> expected;
    };
    const Case cases[] = {
        {"fraction and locked 1", mapOf({{"idleSeconds", 12.3456}, {"locked", 1}}),
         PresenceSample{12346ms, false}},
        {"half a millisecond rounds away from zero", mapOf({{"idleSeconds", 0.0025}, {"locked", true}}),
         PresenceSample{3ms, true}},
        {"integer seconds, locked missing", mapOf({{"idleSeconds", 3}}), PresenceSample{3000ms, false}},
        {"idle not a number", mapOf({{"idleSeconds", "12"}, {"locked", true}}), std::nullopt},
        {"no map", {}, std::nullopt},
    };
    test::ChannelPair c;
    PresenceMonitor monitor(c.library);
    test::FakeNativeChannel native(c.native, u"presence");
    for (const auto& testCase : cases) {
        native.answer("getPresence", testCase.answer);
        EXPECT_EQ(await(monitor.sample()), testCase.expected) << testCase.name;
    }

    // A value no duration can hold fails the call rather than rounding to garbage.
    native.answer("getPresence", mapOf({{"idleSeconds", 1e300}}));
    EXPECT_THROW(await(monitor.sample()), std::out_of_range);
}

TEST(PresenceMonitor, LockChangesReachOnlyCurrentListenersUntilDisposed) {
    test::ChannelPair c;
    PresenceMonitor monitor(c.library);
    test::FakeNativeChannel native(c.native, u"presence");

    // Nobody listens: the change is lost, not queued.
    test::expectSuccess(native.callLibrary("onScreenLockChanged", true));
    test::Listener<Event> listener(monitor.changes());
    test::expectSuccess(native.callLibrary("onScreenLockChanged", false));
    test::expectSuccess(native.callLibrary("somethingElse"));
    EXPECT_EQ(listener.values.size(), 1);

    monitor.dispose();
    EXPECT_TRUE(listener.done);
    EXPECT_EQ(native.callLibrary("onScreenLockChanged").kind, engine::MethodReply::Kind::NotImplemented);
    EXPECT_EQ(listener.values.size(), 1);
}

TEST(SleepMonitor, LastSleepTimeIsALocalDateTime) {
    test::ChannelPair c;
    SleepMonitor monitor(c.library);
    test::FakeNativeChannel native(c.native, u"sleep");

    const qint64 millis = 1736152200123; // 2025-01-06 08:30:00.123 UTC
    native.answer("getLastSleepTime", ChannelValue::integer(millis));
    const auto slept = await(monitor.lastSleepTime());
    ASSERT_TRUE(slept.has_value());
    EXPECT_EQ(slept->toMSecsSinceEpoch(), millis);
    EXPECT_EQ(slept->timeSpec(), Qt::LocalTime);

    native.answerNothing("getLastSleepTime");
    EXPECT_EQ(await(monitor.lastSleepTime()), std::nullopt);

    native.answer("getLastSleepTime", 1.5);
    EXPECT_THROW(await(monitor.lastSleepTime()), engine::ChannelTypeError);
    native.answer("getLastSleepTime", ChannelValue::integer(9'000'000'000'000'000));
    EXPECT_THROW(await(monitor.lastSleepTime()), std::out_of_range);
}

TEST(SleepMonitor, WakesReachOnlyCurrentListenersAndDisposeEndsThem) {
    test::ChannelPair c;
    auto monitor = std::make_unique<SleepMonitor>(c.library);
    test::FakeNativeChannel native(c.native, u"sleep");

    test::expectSuccess(native.callLibrary("onWake"));
    test::Listener<Event> first(monitor->wakes());
    test::expectSuccess(native.callLibrary("onWake"));
    test::Listener<Event> second(monitor->wakes());
    test::expectSuccess(native.callLibrary("onWake"));
    EXPECT_EQ(first.values.size(), 2);
    EXPECT_EQ(second.values.size(), 1);

    // Destroying the monitor disposes it: its listeners end and a late wake reaches nobody.
    monitor.reset();
    EXPECT_TRUE(first.done);
    EXPECT_TRUE(second.done);
    EXPECT_EQ(native.callLibrary("onWake").kind, engine::MethodReply::Kind::NotImplemented);
}

TEST(PresenceMonitor, OutstandingCallsAreAnsweredIndependently) {
    test::ChannelPair c;
    auto monitor = std::make_unique<PresenceMonitor>(c.library);
    test::FakeNativeChannel native(c.native, u"presence");
    native.hold("getPresence");

    auto first = monitor->sample();
    auto second = monitor->sample();
    auto third = monitor->sample();
    ASSERT_TRUE(test::waitUntil([&] { return native.heldCount("getPresence") == 3; }));

    // The client may be gone before its answers come; each call still completes on its own.
    monitor.reset();
    native.release("getPresence",
                   engine::MethodReply::success(mapOf({{"idleSeconds", 1.0}, {"locked", true}})));
    native.release("getPresence", engine::MethodReply::failure({"busy", "Try later."}));
    native.release("getPresence", engine::MethodReply::notImplemented());
    EXPECT_EQ(await(std::move(third)), std::nullopt);
    EXPECT_EQ(await(std::move(first)), (PresenceSample{1000ms, true}));
    EXPECT_EQ(await(std::move(second)), std::nullopt);
}
