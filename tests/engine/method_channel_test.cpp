#include "engine/method_channel.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <optional>

using namespace orvel::engine;
using orvel::test::await;
using orvel::test::waitUntil;

namespace {

struct Channels {
    MessengerPair pair;
    MethodChannel host{pair.first(), channelName(u"presence")};
    MethodChannel app{pair.second(), channelName(u"presence")};
};

MethodReply callAndWait(const MethodChannel& channel, const QString& method, const ChannelValue& args = {}) {
    std::optional<MethodReply> reply;
    channel.invokeMethod(method, args, [&](MethodReply r) { reply = std::move(r); });
    EXPECT_FALSE(reply.has_value()) << "a reply arrived inside the send call";
    EXPECT_TRUE(waitUntil([&] { return reply.has_value(); }));
    return reply.value_or(MethodReply::failure({QStringLiteral("timeout")}));
}

} // namespace

TEST(MethodChannel, NamesCarryTheAppPrefix) {
    EXPECT_EQ(channelName(u"quick_capture"), QStringLiteral("com.halvenor.orvel/quick_capture"));
}

TEST(MethodChannel, EachOutcomeOfACall) {
    Channels c;
    c.host.setMethodCallHandler([](const MethodCall& call, MethodResult result) {
        if (call.method == u"echo") return result.success(call.arguments);
        if (call.method == u"nothing") return result.success();
        if (call.method == u"refuse")
            return result.error("denied", "Access was denied.", mapOf({{"retry", false}}));
        if (call.method == u"throwStd") throw std::runtime_error("boom");
        if (call.method == u"throwPlatform") throw PlatformError("busy", "Try later.");
        if (call.method == u"drop") return; // never answers: counts as not implemented
        if (call.method == u"twice") {
            result.success(1);
            result.success(2);
            return;
        }
        result.notImplemented();
    });

    const MethodReply echo = callAndWait(c.app, "echo", mapOf({{"n", 5}}));
    EXPECT_EQ(echo.kind, MethodReply::Kind::Success);
    EXPECT_EQ(echo.value, mapOf({{"n", 5}}));

    const MethodReply nothing = callAndWait(c.app, "nothing");
    EXPECT_EQ(nothing.kind, MethodReply::Kind::Success);
    EXPECT_TRUE(nothing.value.isNull());

    const MethodReply refused = callAndWait(c.app, "refuse");
    ASSERT_EQ(refused.kind, MethodReply::Kind::Error);
    EXPECT_EQ(refused.error, (MethodError{"denied", "Access was denied.", mapOf({{"retry", false}})}));

    const MethodReply thrown = callAndWait(c.app, "throwStd");
    ASSERT_EQ(thrown.kind, MethodReply::Kind::Error);
    EXPECT_EQ(thrown.error.code, "error");
    EXPECT_EQ(thrown.error.message, "boom");

    const MethodReply platform = callAndWait(c.app, "throwPlatform");
    EXPECT_EQ(platform.error.code, "busy");
    EXPECT_EQ(platform.error.message, "Try later.");

    EXPECT_EQ(callAndWait(c.app, "drop").kind, MethodReply::Kind::NotImplemented);
    EXPECT_EQ(callAndWait(c.app, "declined").kind, MethodReply::Kind::NotImplemented);
    EXPECT_EQ(callAndWait(c.app, "twice").value, ChannelValue(1));
}

TEST(MethodChannel, NoHandlerIsNotImplemented) {
    Channels c;
    EXPECT_EQ(callAndWait(c.app, "getPresence").kind, MethodReply::Kind::NotImplemented);
    EXPECT_THROW(await(c.app.invoke("getPresence")), MissingHandlerError);

    c.host.setMethodCallHandler([](const MethodCall&, MethodResult r) { r.success(true); });
    EXPECT_EQ(await(c.app.invoke("getPresence")), ChannelValue(true));
    c.host.clearMethodCallHandler();
    EXPECT_EQ(callAndWait(c.app, "getPresence").kind, MethodReply::Kind::NotImplemented);
}

TEST(MethodChannel, InvokeThrowsTheErrorReply) {
    Channels c;
    c.host.setMethodCallHandler(
        [](const MethodCall&, MethodResult r) { r.error("no_mic", "No microphone.", 7); });
    try {
        await(c.app.invoke("startRecording"));
        FAIL() << "expected an error reply";
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.code, "no_mic");
        EXPECT_EQ(e.message, "No microphone.");
        EXPECT_EQ(e.details, ChannelValue(7));
    }
}

TEST(MethodChannel, OutstandingCallsAreAnsweredIndependently) {
    Channels c;
    QList<MethodResult> pending;
    c.host.setMethodCallHandler([&](const MethodCall&, MethodResult r) { pending.append(r); });
    QList<qint64> answers;
    for (int i = 0; i < 3; ++i)
        c.app.invokeMethod("slow", i, [&, i](MethodReply reply) {
            EXPECT_EQ(reply.value.toInt(), i * 10);
            answers.append(i);
        });
    ASSERT_TRUE(waitUntil([&] { return pending.size() == 3; }));
    // Answer in reverse order: each caller still gets its own reply.
    for (int i = 2; i >= 0; --i)
        pending[i].success(i * 10);
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers, (QList<qint64>{2, 1, 0}));
}

TEST(MethodChannel, AsyncHandlersMapExceptionsToReplies) {
    Channels c;
    c.app.setAsyncMethodCallHandler([](MethodCall call) -> QCoro::Task<ChannelValue> {
        if (call.method == u"run") co_return ChannelValue("ran");
        if (call.method == u"refuse") throw PlatformError("not_ready", "Orvel is still starting");
        throw MissingHandlerError("companion", call.method);
    });
    EXPECT_EQ(callAndWait(c.host, "run").value, ChannelValue("ran"));
    const MethodReply refused = callAndWait(c.host, "refuse");
    EXPECT_EQ(refused.error.code, "not_ready");
    EXPECT_EQ(refused.error.message, "Orvel is still starting");
    EXPECT_EQ(callAndWait(c.host, "other").kind, MethodReply::Kind::NotImplemented);
}

TEST(MethodChannel, GarbageBytesGetACodecErrorReply) {
    MessengerPair pair;
    MethodChannel host(pair.first(), channelName(u"sleep"));
    bool called = false;
    host.setMethodCallHandler([&](const MethodCall&, MethodResult r) {
        called = true;
        r.success();
    });
    std::optional<std::optional<QByteArray>> reply;
    pair.second().send(channelName(u"sleep"), QByteArray("\x0c\x09", 2), [&](auto r) { reply = r; });
    ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }));
    EXPECT_FALSE(called);
    ASSERT_TRUE(reply->has_value());
    auto envelope = StandardMethodCodec::decodeEnvelope(**reply);
    EXPECT_EQ(std::get<MethodError>(envelope).code, "codec_error");
}

// Work that resumes after the app was taken down may still hold a channel whose messenger is gone: its
// calls fail at once instead of reaching freed memory, so the work ends and reports it.
TEST(MethodChannel, ACallAfterTheMessengerIsGoneFailsAsClosed) {
    auto pair = std::make_unique<MessengerPair>();
    const MethodChannel channel(pair->second(), channelName(u"meeting_transcription"));
    pair.reset();

    std::optional<MethodReply> reply;
    channel.invokeMethod("deleteAudio", {}, [&](MethodReply r) { reply = std::move(r); });
    ASSERT_TRUE(reply.has_value()) << "nobody is left to answer later";
    EXPECT_EQ(reply->kind, MethodReply::Kind::Error);
    EXPECT_EQ(reply->error.code, channelClosedCode);
    try {
        await(channel.invoke("deleteAudio"));
        FAIL() << "expected the call to fail";
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.code, channelClosedCode);
    }
    channel.setMethodCallHandler([](const MethodCall&, MethodResult r) { r.success(); });
    channel.clearMethodCallHandler();
}
