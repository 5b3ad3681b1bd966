// The library's own meeting-transcription client against the host's channel over one engine: what a
// recording started from the app gets back, its live text on the client's stream, and a silent system
// track as the app hears of it.
#include "app/core/platform/meeting_transcription_channel.h"
#include "engine/protocol/meeting_transcription.h"
#include "host/clock/host_clock.h"
#include "host/meeting_transcription/meeting_transcription_service.h"
#include "host/transcription/transcription_engine.h"
#include "tests/host/fakes/fed_audio_source.h"
#include "tests/host/fakes/scripted_recognizer.h"
#include "tests/host/transcription/capture_audio.h"
#include "tests/host/transcription/spoken_audio.h"
#include "tests/support/test_support.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using host::AudioFormat;
using host::SampleType;

TEST(TranscriptionClient, RecordsFromTheAppWithLiveTextAndHearsASilentSystemTrack) {
    test::OwnDataFolder data;
    QTemporaryDir scratch;
    const AudioFormat systemFormat{48000, 2, SampleType::Float32};
    const QString silence = scratch.filePath(QStringLiteral("silence.caf"));
    ASSERT_TRUE(test::renderTone(silence, systemFormat, 0.5, 0));

    const auto recognizer = std::make_shared<test::ScriptedRecognizer>();
    recognizer->streams = true;
    recognizer->partialText = QStringLiteral("hello th");
    recognizer->streamFinals = {test::finalResult(QStringLiteral("hello there"), {0.5})};
    test::FedSourceScript mic{{16000, 1, SampleType::Int16}, {}};
    for (int index = 0; index < 4; ++index)
        mic.buffers.push_back(test::pcmOf(mic.format, test::rampSamples(1600, 1, index * 1600)));
    test::FedSourceScript system = test::scriptFromFile(silence, 480);
    system.formatOnlyOnceStarted = true;
    const auto micRecord = std::make_shared<test::FedSourceRecord>();
    const auto systemRecord = std::make_shared<test::FedSourceRecord>();
    const auto engine = std::make_shared<host::TranscriptionEngine>(
        recognizer, QDBusConnection(QStringLiteral("none")), QDBusConnection(QStringLiteral("none")),
        host::nullLocalModel(),
        host::CaptureDevices{test::fedSource(mic, micRecord), test::fedSource(system, systemRecord),
                             host::desktopDevicePermission(), host::desktopDevicePermission()});

    engine::MessengerPair pair;
    const host::ServiceContext context{pair.first(), nullptr, host::systemClock()};
    const host::MeetingTranscriptionService service(context, host::engineTranscriber(engine));
    MeetingTranscriptionChannel client(pair.second());
    std::vector<VolatileTranscript> partials;
    const auto listening = client.volatileTranscripts().listen(
        [&](const VolatileTranscript& transcript) { partials.push_back(transcript); });

    EXPECT_EQ(test::await(client.micPermissionStatus()), MicPermissionStatus::authorized);
    EXPECT_EQ(test::await(client.checkAvailability()), (TranscriptionCapability{true, true}));
    const StartedRecording started = test::await(client.startRecording(QStringLiteral("s1")));
    EXPECT_EQ(started.audioPath, data.recordings() + QStringLiteral("/s1.caf"));
    EXPECT_EQ(started.localeId, QStringLiteral("en-US"));
    EXPECT_TRUE(started.systemAudio);
    ASSERT_TRUE(test::waitUntil([&] { return !partials.empty(); }));
    EXPECT_EQ(partials.front(), (VolatileTranscript{QStringLiteral("s1"), QStringLiteral("hello th")}));

    ASSERT_TRUE(test::waitUntil([&] { return micRecord->finished && systemRecord->finished; }));
    test::letTheRecordingTakeItsAudio();
    const StoppedRecording stopped = test::await(client.stopRecording(QStringLiteral("s1")));
    EXPECT_TRUE(stopped.systemAudioSilent);
    EXPECT_EQ(stopped.transcript, QStringLiteral("hello there"));
    EXPECT_TRUE(recognizer->read.isEmpty()) << "the silent system file was transcribed";

    test::await(client.deleteAudio(started.audioPath));
    EXPECT_FALSE(QFileInfo::exists(started.audioPath));
    EXPECT_FALSE(QFileInfo::exists(data.recordings() + QStringLiteral("/s1-system.caf")));
    client.dispose();
}

} // namespace
} // namespace orvel
