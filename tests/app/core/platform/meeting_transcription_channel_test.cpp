#include "app/core/platform/meeting_transcription_channel.h"
#include "tests/app/core/platform/channel_test_support.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;
using engine::ChannelList;
using engine::ChannelValue;
using engine::mapOf;
using engine::MethodReply;
using test::await;

namespace {

// Runs each operation that passes failures on, discarding its result.
const std::pair<const char*, std::function<QCoro::Task<void>(MeetingTranscriptionChannel&)>> passingOn[] = {
    {"downloadLocale", [](auto& ch) -> QCoro::Task<void> { co_await ch.downloadLocale(); }},
    {"startRecording", [](auto& ch) -> QCoro::Task<void> { co_await ch.startRecording("s1"); }},
    {"stopRecording", [](auto& ch) -> QCoro::Task<void> { co_await ch.stopRecording("s1"); }},
    {"retryTranscription",
     [](auto& ch) -> QCoro::Task<void> { co_await ch.retryTranscription("/r/s1.caf", "en-US"); }},
    {"summarize", [](auto& ch) -> QCoro::Task<void> { co_await ch.summarize("Hello."); }},
};

// The questions answer their safe defaults and the calls without a result end quietly.
void expectQuestionsDegrade(MeetingTranscriptionChannel& channel) {
    EXPECT_EQ(await(channel.micPermissionStatus()), MicPermissionStatus::undetermined);
    EXPECT_FALSE(await(channel.requestMicPermission()));
    EXPECT_EQ(await(channel.checkAvailability()), TranscriptionCapability::unsupported());
    await(channel.requestSystemAudioPermission());
    await(channel.cancelRecording("s1"));
}

} // namespace

TEST(MeetingTranscriptionChannel, WithoutANativeSideQuestionsDegradeAndWorkReportsTheMissingHandler) {
    test::ChannelPair c;
    MeetingTranscriptionChannel channel(c.library);

    expectQuestionsDegrade(channel);
    // Nothing records, so there is nothing to delete.
    await(channel.deleteAudio("/r/s1.caf"));

    for (const auto& [method, run] : passingOn) {
        try {
            await(run(channel));
            ADD_FAILURE() << method << " did not fail";
        } catch (const engine::MissingHandlerError& e) {
            EXPECT_EQ(e.method, method);
        }
    }
}

TEST(MeetingTranscriptionChannel, ErrorRepliesDegradeQuestionsAndPassThroughUnchangedFromWork) {
    test::ChannelPair c;
    MeetingTranscriptionChannel channel(c.library);
    test::FakeNativeChannel native(c.native, u"meeting_transcription");
    for (const char* method : {"micPermissionStatus", "requestMicPermission", "checkAvailability",
                               "requestSystemAudioPermission", "cancelRecording"})
        native.answerError(method, "boom", "Something broke.");
    for (const auto& [method, run] : passingOn)
        native.answerError(method, "micPermissionBlocked",
                           "Microphone access is turned off for Orvel in System Settings.");
    native.answerError("deleteAudio", "micPermissionBlocked",
                       "Microphone access is turned off for Orvel in System Settings.");

    expectQuestionsDegrade(channel);

    auto passingOnAndDelete = std::vector(std::begin(passingOn), std::end(passingOn));
    passingOnAndDelete.emplace_back(
        "deleteAudio", [](auto& ch) -> QCoro::Task<void> { co_await ch.deleteAudio("/r/s1.caf"); });
    for (const auto& [method, run] : passingOnAndDelete) {
        try {
            await(run(channel));
            ADD_FAILURE() << method << " did not fail";
        } catch (const engine::PlatformError& e) {
            EXPECT_EQ(e.code, "micPermissionBlocked") << method;
            EXPECT_EQ(e.message, "Microphone access is turned off for Orvel in System Settings.") << method;
        }
    }
}

TEST(MeetingTranscriptionChannel, ReadsPermissionAndAvailabilityAnswers) {
    test::ChannelPair c;
    MeetingTranscriptionChannel channel(c.library);
    test::FakeNativeChannel native(c.native, u"meeting_transcription");

    const std::pair<ChannelValue, MicPermissionStatus> statuses[] = {
        {"authorized", MicPermissionStatus::authorized},
        {"denied", MicPermissionStatus::denied},
        {"restricted", MicPermissionStatus::undetermined},
        {{}, MicPermissionStatus::undetermined},
    };
    for (const auto& [answer, status] : statuses) {
        native.answer("micPermissionStatus", answer);
        EXPECT_EQ(await(channel.micPermissionStatus()), status) << engine::debugString(answer).toStdString();
    }

    const std::pair<ChannelValue, TranscriptionCapability> capabilities[] = {
        {mapOf({{"supported", true}, {"localeInstalled", true}, {"localeId", "en-US"}}), {true, true}},
        {mapOf({{"supported", true}}), {true, false}},
        {mapOf({}), {false, false}},
        {{}, TranscriptionCapability::unsupported()},
    };
    for (const auto& [answer, capability] : capabilities) {
        native.answer("checkAvailability", answer);
        EXPECT_EQ(await(channel.checkAvailability()), capability)
            << engine::debugString(answer).toStdString();
    }
    native.answer("checkAvailability", mapOf({{"supported", true}, {"localeId", 5}}));
    EXPECT_THROW(await(channel.checkAvailability()), engine::ChannelTypeError);

    native.answer("requestMicPermission", true);
    EXPECT_TRUE(await(channel.requestMicPermission()));
    native.answerNothing("downloadLocale");
    EXPECT_FALSE(await(channel.downloadLocale()));
    native.answer("downloadLocale", true);
    EXPECT_TRUE(await(channel.downloadLocale()));
}

TEST(MeetingTranscriptionChannel, RecordingAnswersFillMissingValuesWithDefaults) {
    test::ChannelPair c;
    MeetingTranscriptionChannel channel(c.library);
    test::FakeNativeChannel native(c.native, u"meeting_transcription");

    native.answer("startRecording", mapOf({}));
    EXPECT_EQ(await(channel.startRecording("s1")), (StartedRecording{"", "", false}));
    EXPECT_EQ(native.lastArguments("startRecording"), mapOf({{"sessionId", "s1"}}));
    native.answer("startRecording",
                  mapOf({{"audioPath", "/r/s1.caf"}, {"localeId", "en-US"}, {"systemAudio", true}}));
    EXPECT_EQ(await(channel.startRecording("s1")), (StartedRecording{"/r/s1.caf", "en-US", true}));

    native.answer("stopRecording", mapOf({{"transcript", "Me: hi"}, {"systemAudioSilent", true}}));
    EXPECT_EQ(await(channel.stopRecording("s1")), (StoppedRecording{"Me: hi", true}));
    native.answerNothing("stopRecording");
    EXPECT_EQ(await(channel.stopRecording("s1")), (StoppedRecording{"", false}));

    native.answerNothing("retryTranscription");
    EXPECT_EQ(await(channel.retryTranscription("/r/s1.caf", "en-US")), "");
    EXPECT_EQ(native.lastArguments("retryTranscription"),
              mapOf({{"audioPath", "/r/s1.caf"}, {"localeId", "en-US"}}));
    native.answer("retryTranscription", "Them: bye");
    EXPECT_EQ(await(channel.retryTranscription("/r/s1.caf", "en-US")), "Them: bye");

    native.answer("summarize", mapOf({{"summary", "Agreed."}}));
    EXPECT_EQ(await(channel.summarize("Hello.")), (MeetingSummary{"Agreed.", {}, {}}));
    EXPECT_EQ(native.lastArguments("summarize"), mapOf({{"transcript", "Hello."}}));
    native.answer(
        "summarize",
        mapOf({{"summary", "S"}, {"actionItems", ChannelList{"Send notes"}}, {"decisions", ChannelList{}}}));
    EXPECT_EQ(await(channel.summarize("Hello.")), (MeetingSummary{"S", {"Send notes"}, {}}));

    // A value of another kind than expected fails the operation.
    native.answer("summarize", mapOf({{"summary", "S"}, {"actionItems", ChannelList{"a", 2}}}));
    EXPECT_THROW(await(channel.summarize("Hello.")), engine::ChannelTypeError);
    native.answer("startRecording", mapOf({{"systemAudio", "yes"}}));
    EXPECT_THROW(await(channel.startRecording("s1")), engine::ChannelTypeError);

    native.answerNothing("cancelRecording");
    native.answerNothing("deleteAudio");
    await(channel.cancelRecording("s2"));
    await(channel.deleteAudio("/r/s2.caf"));
    EXPECT_EQ(native.lastArguments("cancelRecording"), mapOf({{"sessionId", "s2"}}));
    EXPECT_EQ(native.lastArguments("deleteAudio"), mapOf({{"audioPath", "/r/s2.caf"}}));
}

TEST(MeetingTranscriptionChannel, LiveEventsReachOnlyCurrentListenersUntilDisposed) {
    test::ChannelPair c;
    auto channel = std::make_unique<MeetingTranscriptionChannel>(c.library);
    test::FakeNativeChannel native(c.native, u"meeting_transcription");

    test::expectSuccess(
        native.callLibrary("onVolatileTranscript", mapOf({{"sessionId", "s1"}, {"text", "lost"}})));
    test::expectSuccess(native.callLibrary("onDownloadProgress", 0.1));
    test::Listener<VolatileTranscript> transcripts(channel->volatileTranscripts());
    test::Listener<double> progress(channel->downloadProgress());

    test::expectSuccess(
        native.callLibrary("onVolatileTranscript", mapOf({{"sessionId", "s1"}, {"text", "Me: hel"}})));
    test::expectSuccess(
        native.callLibrary("onVolatileTranscript", mapOf({{"sessionId", "s1"}}))); // no text: nothing
    test::expectSuccess(native.callLibrary("onDownloadProgress", 0.25));
    test::expectSuccess(native.callLibrary("onDownloadProgress", 1)); // an integer arrives as 1.0
    test::expectSuccess(native.callLibrary("onDownloadProgress"));    // nothing: no event
    test::expectSuccess(native.callLibrary("onSomethingNew", 1));
    EXPECT_EQ(native.callLibrary("onVolatileTranscript", "Me: hel").kind, MethodReply::Kind::Error);

    EXPECT_EQ(transcripts.values, (QList<VolatileTranscript>{{"s1", "Me: hel"}}));
    EXPECT_EQ(progress.values, (QList<double>{0.25, 1.0}));

    channel.reset();
    EXPECT_TRUE(transcripts.done);
    EXPECT_TRUE(progress.done);
    EXPECT_EQ(native.callLibrary("onDownloadProgress", 0.5).kind, MethodReply::Kind::NotImplemented);
}

TEST(MeetingTranscriptionChannel, AnAnswerAfterTheClientIsGoneStillReachesTheCaller) {
    test::ChannelPair c;
    auto channel = std::make_unique<MeetingTranscriptionChannel>(c.library);
    test::FakeNativeChannel native(c.native, u"meeting_transcription");
    native.hold("stopRecording");

    auto stopped = channel->stopRecording("s1");
    ASSERT_TRUE(test::waitUntil([&] { return native.heldCount("stopRecording") == 1; }));
    channel.reset();
    native.release("stopRecording", MethodReply::success(mapOf({{"transcript", "Me: done"}})));
    EXPECT_EQ(await(std::move(stopped)), (StoppedRecording{"Me: done", false}));
}
