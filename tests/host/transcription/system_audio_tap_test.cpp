// The system-audio tap over a scripted sound server, and over the real one where one answers.
#include "host/transcription/capture_file.h"
#include "host/transcription/microphone_source.h"
#include "host/transcription/system_audio_tap.h"
#include "host/transcription/transcription_error.h"
#include "tests/host/fakes/scripted_sound_server.h"
#include "tests/host/transcription/capture_audio.h"
#include "tests/support/test_support.h"

#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using host::AudioFormat;
using host::PcmBuffer;
using host::SampleType;

// A monitor of 16-bit samples still gives float, so the silence probe can read it.
TEST(SystemAudioTap, AsksForFloatAtTheMonitorsRateAndChannels) {
    test::TranscriptionLogLines log;
    const auto record = std::make_shared<test::SoundServerRecord>();
    test::SoundServerScript script;
    script.monitorSpec = {PA_SAMPLE_S16LE, 44100, 2};
    auto tap = test::scriptedTap(script, record);
    EXPECT_FALSE(tap->format().has_value());
    tap->start([](const AudioFormat&, QByteArrayView) {});

    ASSERT_TRUE(record->requested.has_value());
    EXPECT_EQ(record->requested->format, PA_SAMPLE_FLOAT32NE);
    EXPECT_EQ(record->requested->rate, 44100u);
    EXPECT_EQ(record->requested->channels, 2);
    EXPECT_EQ(record->connectedSource, script.monitor);
    EXPECT_EQ(tap->format(), (AudioFormat{44100, 2, SampleType::Float32}));
    EXPECT_TRUE(log.has(QtInfoMsg, QStringLiteral("system tap format: 44100.000000 Hz, 2 ch")));
}

// Fragments come out as buffers of whole frames on the server's thread, the first one logged once; stopping
// twice is harmless, the format outlives the stop, and nothing arrives after it.
TEST(SystemAudioTap, CopiesEachFragmentIntoABufferUntilStopped) {
    test::TranscriptionLogLines log;
    const auto record = std::make_shared<test::SoundServerRecord>();
    test::SoundServerScript script;
    script.monitorSpec = {PA_SAMPLE_FLOAT32LE, 48000, 2};
    const AudioFormat format{48000, 2, SampleType::Float32};
    for (int index = 0; index < 5; ++index)
        script.fragments.push_back(test::pcmOf(format, test::rampSamples(480, 2, index * 480)).data);
    // Half a frame at the end of a fragment is not a frame; an empty fragment is no buffer.
    script.fragments.push_back(test::pcmOf(format, test::rampSamples(10, 2)).data + QByteArray(4, '\0'));
    script.fragments.push_back(QByteArray());
    auto tap = test::scriptedTap(script, record);

    std::mutex mutex;
    std::vector<PcmBuffer> delivered;
    QThread* mainThread = QCoreApplication::instance()->thread();
    std::atomic<bool> onMainThread{false};
    tap->start([&](const AudioFormat& bufferFormat, QByteArrayView samples) {
        if (QThread::currentThread() == mainThread) onMainThread = true;
        const std::lock_guard lock(mutex);
        delivered.push_back({bufferFormat, samples.toByteArray()});
    });
    ASSERT_TRUE(test::waitUntil([&] { return record->fragmentsPlayed == 7; }));
    tap->stop();
    tap->stop();

    const std::lock_guard lock(mutex);
    ASSERT_EQ(delivered.size(), 6u);
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(delivered[size_t(index)].data, script.fragments[size_t(index)]);
    EXPECT_EQ(delivered[5].frames(), 10);
    EXPECT_FALSE(onMainThread.load());
    EXPECT_EQ(tap->format(), format);
    int firstLines = 0;
    for (const QString& line : log.texts())
        firstLines += line.startsWith(QStringLiteral("system tap: first buffer received")) ? 1 : 0;
    EXPECT_EQ(firstLines, 1);
    EXPECT_TRUE(log.has(QtInfoMsg, QStringLiteral("system tap: first buffer received (480 frames)")));
}

// Two seconds from the machine's own devices, where a sound server answers; without one the test says so.
TEST(SystemAudioTap, RecordsTheRealDevicesWhereASoundServerAnswers) {
    {
        auto probe = host::pulseSoundServer();
        if (const int error = probe->connect()) {
            std::printf("skipped: no sound server answers (PulseAudio error %d)\n", error);
            GTEST_SKIP() << "no sound server";
        }
    }
    QTemporaryDir folder;
    struct Recorded {
        std::unique_ptr<host::AudioSource> source;
        QString path;
        std::unique_ptr<host::CaptureQueue> queue;
        std::unique_ptr<host::CaptureFile> file;
    };
    Recorded tracks[] = {
        {host::defaultMicrophone(), folder.filePath(QStringLiteral("mic.caf")), nullptr, nullptr},
        {host::defaultOutputMonitor(), folder.filePath(QStringLiteral("system.caf")), nullptr, nullptr}};
    for (auto& track : tracks) {
        Recorded* self = &track;
        track.queue = std::make_unique<host::CaptureQueue>();
        try {
            track.source->start([self](const AudioFormat& format, QByteArrayView samples) {
                self->queue->append(format, samples);
            });
        } catch (const std::exception& error) {
            FAIL() << track.path.toStdString() << ": " << error.what();
        }
    }
    QTest::qWait(2000);
    for (auto& track : tracks) {
        track.source->stop();
        std::vector<PcmBuffer> taken;
        track.queue->takeAll(taken);
        for (const auto& buffer : taken) {
            if (!track.file) track.file = host::CaptureFile::create(track.path, buffer.format);
            track.file->write(buffer);
        }
        track.file.reset();
        const test::ReadBack back = test::readBack(track.path);
        EXPECT_TRUE(back.opened) << track.path.toStdString();
        EXPECT_GT(back.frames, 0) << track.path.toStdString();
    }
    EXPECT_EQ(test::readBack(tracks[1].path).subtype, SF_FORMAT_FLOAT);
}

} // namespace
} // namespace orvel
