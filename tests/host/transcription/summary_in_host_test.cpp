// The meeting-transcription service as Orvel builds it, from the host's start-up list, with the library's
// end on an in-process messenger: a summary over Orvel's own on-device model (the desktop portal played on
// the test's session bus), and recording on this machine's own devices.
#include "engine/method_channel.h"
#include "engine/protocol/meeting_transcription.h"
#include "host/service/host_service.h"
#include "tests/host/fakes/fake_portal_inhibit.h"
#include "tests/host/transcription/spoken_audio.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace orvel {
namespace {

namespace meeting_transcription_contract = protocol::meeting_transcription;
using engine::MethodReply;

TEST(SummaryInHost, SaysThisComputerCannotRunTheModelAndKeepsNothingAwake) {
    const auto& services = host::hostServices();
    const auto entry = std::find_if(services.begin(), services.end(), [](const host::HostServiceEntry& each) {
        return each.name == meeting_transcription_contract::name;
    });
    ASSERT_NE(entry, services.end());
    engine::MessengerPair pair;
    const host::ServiceContext context{pair.first(), nullptr, host::systemClock()};
    const std::unique_ptr<host::HostService> service = entry->create(context);
    ASSERT_NE(service, nullptr);
    const engine::MethodChannel library(pair.second(), meeting_transcription_contract::channelName());

    test::FakePortalInhibit portal(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("summary-portal")));
    ASSERT_TRUE(portal.registerOn());

    const MethodReply reply = test::await(library.call(
        meeting_transcription_contract::summarize.toString(),
        meeting_transcription_contract::encodeTranscript(QStringLiteral("Me: Ship it.\nThem: Agreed."))));
    ASSERT_EQ(reply.kind, MethodReply::Kind::Error);
    EXPECT_EQ(reply.error.code, "summaryUnavailable");
    // Said before any model work: a generation would fail with another message.
    EXPECT_EQ(reply.error.message, "This computer does not support the on-device model");
    EXPECT_TRUE(reply.error.details.isNull());
    EXPECT_FALSE(test::waitUntil([&] { return portal.granted() > 0; }, 500)) << "no inhibitor asked for";
}

// Every method the library calls is answered. Where the machine has no sound server or microphone, a
// start fails with its reason and leaves nothing behind; where it has them, the recording stops again.
TEST(RecordingInHost, AnswersEveryCallOnThisMachinesDevices) {
    test::OwnDataFolder data;
    const auto& services = host::hostServices();
    const auto entry = std::find_if(services.begin(), services.end(), [](const host::HostServiceEntry& each) {
        return each.name == meeting_transcription_contract::name;
    });
    ASSERT_NE(entry, services.end());
    engine::MessengerPair pair;
    const host::ServiceContext context{pair.first(), nullptr, host::systemClock()};
    const std::unique_ptr<host::HostService> service = entry->create(context);
    const engine::MethodChannel library(pair.second(), meeting_transcription_contract::channelName());
    const auto call = [&](QStringView method, engine::ChannelValue arguments = {}) {
        return test::await(library.call(method.toString(), std::move(arguments)));
    };

    EXPECT_EQ(call(meeting_transcription_contract::micPermissionStatus).value,
              engine::ChannelValue("authorized"));
    const MethodReply availability = call(meeting_transcription_contract::checkAvailability);
    ASSERT_EQ(availability.kind, MethodReply::Kind::Success);
    EXPECT_TRUE(availability.value.contains(u"localeId"));
    const MethodReply started = call(meeting_transcription_contract::startRecording,
                                     meeting_transcription_contract::encodeSession(QStringLiteral("s1")));
    if (started.kind == MethodReply::Kind::Error) {
        EXPECT_EQ(started.error.code, "audioError") << started.error.message.toStdString();
        EXPECT_TRUE(started.error.message.startsWith("The microphone could not be started: "));
        EXPECT_TRUE(QDir(data.recordings()).entryList(QDir::Files).isEmpty());
    } else {
        ASSERT_EQ(started.kind, MethodReply::Kind::Success);
        EXPECT_EQ(call(meeting_transcription_contract::cancelRecording,
                       meeting_transcription_contract::encodeSession(QStringLiteral("s1")))
                      .kind,
                  MethodReply::Kind::Success);
    }
    const MethodReply stopped = call(meeting_transcription_contract::stopRecording,
                                     meeting_transcription_contract::encodeSession(QStringLiteral("s1")));
    EXPECT_EQ(stopped.error.code, "noSession");
    const MethodReply retried = call(
        meeting_transcription_contract::retryTranscription,
        meeting_transcription_contract::encodeRetry(QStringLiteral("/r/s1.caf"), QStringLiteral("en-US")));
    EXPECT_EQ(retried.error.code, "audioMissing");
    EXPECT_EQ(call(meeting_transcription_contract::downloadLocale).kind, MethodReply::Kind::Success);
    EXPECT_EQ(call(meeting_transcription_contract::deleteAudio,
                   meeting_transcription_contract::encodeAudio(QStringLiteral("/r/s1.caf")))
                  .kind,
              MethodReply::Kind::Success);
}

} // namespace
} // namespace orvel
