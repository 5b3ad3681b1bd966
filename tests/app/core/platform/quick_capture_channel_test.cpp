#include "app/core/platform/quick_capture_channel.h"
#include "tests/app/core/platform/channel_test_support.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;
using engine::ChannelValue;
using engine::mapOf;
using test::await;

TEST(QuickCaptureHotkey, FromNativeKeepsOnlyWebTabsAndTrueFlags) {
    struct Case {
        const char* name;
        ChannelValue payload;
        QuickCaptureHotkey expected;
    };
    const Case cases[] = {
        {"plain true", true, {true, std::nullopt, false}},
        {"plain text", "yes", {false, std::nullopt, false}},
        {"only willRestorePrevious", mapOf({{"willRestorePrevious", true}}), {true, std::nullopt, false}},
        {"flags that are not the boolean true",
         mapOf({{"willRestorePrevious", 1}, {"browserCaptureDenied", "true"}}),
         {false, std::nullopt, false}},
        {"capture denied",
         mapOf({{"willRestorePrevious", true},
                {"browserCaptureDenied", true},
                {"browserBundleId", "com.google.Chrome"}}),
         {true, std::nullopt, true}},
        {"https tab with title",
         mapOf({{"willRestorePrevious", true},
                {"browserUrl", "https://example.com/a?b=1"},
                {"browserTitle", "Example"}}),
         {true, BrowserTab{"https://example.com/a?b=1", "Example"}, false}},
        {"http tab, title kept untrimmed",
         mapOf({{"browserUrl", "HTTP://example.com"}, {"browserTitle", " Ex "}}),
         {false, BrowserTab{"HTTP://example.com", " Ex "}, false}},
        {"blank title",
         mapOf({{"browserUrl", "https://example.com"}, {"browserTitle", "   "}}),
         {false, BrowserTab{"https://example.com", std::nullopt}, false}},
        {"title not text",
         mapOf({{"browserUrl", "https://example.com"}, {"browserTitle", 5}}),
         {false, BrowserTab{"https://example.com", std::nullopt}, false}},
        {"file scheme",
         mapOf({{"browserUrl", "file:///Users/me/a.html"}, {"browserTitle", "a"}}),
         {false, std::nullopt, false}},
        {"https without host", mapOf({{"browserUrl", "https:///path"}}), {false, std::nullopt, false}},
        {"not an address", mapOf({{"browserUrl", "example dot com"}}), {false, std::nullopt, false}},
        {"url not text", mapOf({{"browserUrl", 7}}), {false, std::nullopt, false}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(QuickCaptureHotkey::fromNative(testCase.payload), testCase.expected) << testCase.name;
}

TEST(QuickCaptureChannel, PressesBeforeTheCallbackAreDroppedAndEveryCallIsAnswered) {
    test::ChannelPair c;
    QuickCaptureChannel channel(c.library);
    test::FakeNativeChannel native(c.native, u"quick_capture");

    test::expectSuccess(native.callLibrary("hotkeyPressed", true));

    QList<QuickCaptureHotkey> presses;
    channel.setOnHotkey([&](const QuickCaptureHotkey& press) { presses << press; });
    test::expectSuccess(native.callLibrary(
        "hotkeyPressed", mapOf({{"willRestorePrevious", true}, {"browserUrl", "https://x.org"}})));
    test::expectSuccess(native.callLibrary("somethingElse", true));
    EXPECT_EQ(presses, (QList<QuickCaptureHotkey>{{true, BrowserTab{"https://x.org", std::nullopt}, false}}));

    channel.dispose();
    EXPECT_EQ(native.callLibrary("hotkeyPressed", true).kind, engine::MethodReply::Kind::NotImplemented);
    EXPECT_EQ(presses.size(), 1);
}

TEST(QuickCaptureChannel, RegistrationStatusAndDismissal) {
    test::ChannelPair c;
    QuickCaptureChannel channel(c.library);
    EXPECT_FALSE(await(channel.getRegistrationStatus()));
    await(channel.captureDidDismiss());

    test::FakeNativeChannel native(c.native, u"quick_capture");
    native.answer("getRegistrationStatus", true);
    native.answerNothing("captureDidDismiss");
    EXPECT_TRUE(await(channel.getRegistrationStatus()));
    native.answerError("getRegistrationStatus", "denied");
    EXPECT_FALSE(await(channel.getRegistrationStatus()));
    await(channel.captureDidDismiss());
    EXPECT_EQ(native.methods(),
              (QStringList{"getRegistrationStatus", "getRegistrationStatus", "captureDidDismiss"}));
}
