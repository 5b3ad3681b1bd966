// A meeting being recorded, fed through the capture seam from files and scripted buffers: its two files,
// the recognizer's live text, the system track's measurement, and what it does when a device fails.
#include "host/transcription/audio_path_convention.h"
#include "host/transcription/live_transcription_session.h"
#include "host/transcription/transcription_error.h"
#include "tests/host/fakes/fed_audio_source.h"
#include "tests/host/fakes/scripted_recognizer.h"
#include "tests/host/fakes/scripted_sound_server.h"
#include "tests/host/transcription/capture_audio.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_support.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace orvel {
namespace {

using host::AudioFormat;
using host::DevicePermission;
using host::LiveTranscriptionSession;
using host::SampleType;
using Status = DevicePermission::Status;

class ScriptedPermission final : public DevicePermission {
public:
    explicit ScriptedPermission(Status answer) : answer_(answer) {}
    Status status() const override { return answer_; }
    QCoro::Task<Status> ensureAuthorized() override { co_return answer_; }

private:
    Status answer_;
};

struct Track {
    test::FedSourceScript script;
    std::shared_ptr<test::FedSourceRecord> record = std::make_shared<test::FedSourceRecord>();
};

Track scripted(const AudioFormat& format, int buffers, qint64 frames, bool formatOnlyOnceStarted = false) {
    Track track;
    track.script.format = format;
    track.script.formatOnlyOnceStarted = formatOnlyOnceStarted;
    for (int index = 0; index < buffers; ++index)
        track.script.buffers.push_back(
            test::pcmOf(format, test::rampSamples(frames, format.channels, qint64(index) * frames)));
    return track;
}

const AudioFormat micFormat{48000, 1, SampleType::Int16};
const AudioFormat systemFormat{48000, 2, SampleType::Float32};

class LiveCapture : public ::testing::Test {
protected:
    LiveCapture() {
        recognizer->streams = true;
        mic = scripted(micFormat, 10, 4096);
        system = scripted(systemFormat, 50, 480, /*formatOnlyOnceStarted*/ true);
    }

    std::unique_ptr<LiveTranscriptionSession> session(const QString& id = QStringLiteral("abc"),
                                                      Status permission = Status::authorized) {
        return std::make_unique<LiveTranscriptionSession>(
            id, QStringLiteral("en-US"), recognizer,
            host::CaptureDevices{test::fedSource(mic.script, mic.record),
                                 test::fedSource(system.script, system.record),
                                 std::make_shared<ScriptedPermission>(permission)});
    }

    // Waits until both sources have delivered everything and the main thread has taken it.
    void deliverAll() {
        ASSERT_TRUE(test::waitUntil([&] {
            const auto done = [](const test::FedSourceRecord& record) {
                return record.started == 0 || record.finished || record.stops > 0;
            };
            return done(*mic.record) && done(*system.record);
        }));
        test::letTheRecordingTakeItsAudio();
    }

    test::OwnDataFolder data;
    test::TranscriptionLogLines log;
    std::shared_ptr<test::ScriptedRecognizer> recognizer = std::make_shared<test::ScriptedRecognizer>();
    Track mic;
    Track system;
};

TEST_F(LiveCapture, CreatingMakesThePrivateFolderAndStartingMakesBothFiles) {
    const auto recording = session();
    const QString folder = data.recordings();
    EXPECT_EQ(recording->audioPath(), folder + QStringLiteral("/abc.caf"));
    EXPECT_EQ(recording->systemAudioPath(), folder + QStringLiteral("/abc-system.caf"));
    EXPECT_EQ(test::modeOf(folder), 0700u);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());

    test::await(recording->start());
    EXPECT_TRUE(recording->systemAudioActive());
    EXPECT_EQ(test::modeOf(recording->audioPath()), 0600u);
    EXPECT_EQ(test::modeOf(recording->systemAudioPath()), 0600u);
    EXPECT_TRUE(log.has(QtInfoMsg, QStringLiteral("start: system-audio tap capturing")));
    EXPECT_TRUE(log.has(QtInfoMsg, QStringLiteral("start: mic capturing")));
}

// Every frame a source delivered before the stop is in its file, in order; the recognizer got the
// microphone at 16 kHz mono on the main thread; no source delivered on the main thread.
TEST_F(LiveCapture, WritesEveryDeliveredFrameInOrderAndMeasuresTheSystemTrack) {
    recognizer->streamFinals = {test::finalResult(QStringLiteral("one two"), {0.4}),
                                test::finalResult(QStringLiteral("no time")),
                                test::finalResult(QStringLiteral("three"), {2.5})};
    const auto recording = session();
    test::await(recording->start());
    deliverAll();
    const auto segments = test::await(recording->stopAndFinalize());

    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0], (host::SpeakerMerge::Segment{0.4, QStringLiteral("one two")}));
    EXPECT_EQ(segments[1], (host::SpeakerMerge::Segment{0.4, QStringLiteral("no time")}));
    EXPECT_EQ(segments[2], (host::SpeakerMerge::Segment{2.5, QStringLiteral("three")}));

    const std::pair<const Track*, QString> tracks[] = {{&mic, recording->audioPath()},
                                                       {&system, recording->systemAudioPath()}};
    for (const auto& [track, path] : tracks) {
        const test::ReadBack back = test::readBack(path);
        ASSERT_TRUE(back.opened) << path.toStdString();
        EXPECT_EQ(back.frames, track->record->framesDelivered.load()) << path.toStdString();
        const test::FedSourceScript& script = track->script;
        qint64 frame = 0;
        size_t wrong = 0;
        for (const auto& buffer : script.buffers) {
            const auto samples = test::rampSamples(buffer.frames(), script.format.channels, frame);
            for (size_t i = 0; i < samples.size(); ++i)
                wrong += std::abs(back.samples[size_t(frame) * size_t(script.format.channels) + i] -
                                  samples[i]) > 1.0 / 32768
                             ? 1
                             : 0;
            frame += buffer.frames();
        }
        EXPECT_EQ(wrong, 0u) << path.toStdString();
        EXPECT_FALSE(track->record->deliveredOnMainThread.load()) << path.toStdString();
    }
    EXPECT_EQ(recording->systemCaptureProbe().frames, system.record->framesDelivered.load());
    EXPECT_NEAR(recording->systemCaptureProbe().peak, 100.0 / 128.0, 1e-6);
    EXPECT_EQ(recognizer->stream->format, LiveTranscriptionSession::analyzerFormat);
    // 40960 frames at 48 kHz are about 13650 at 16 kHz, less what the resampler still holds.
    EXPECT_GT(recognizer->stream->fed.size() / 2, 13000);
    EXPECT_LE(recognizer->stream->fed.size() / 2, 13654);
    EXPECT_FALSE(recognizer->stream->fedOffMainThread);
    EXPECT_EQ(recognizer->stream->openStreams, 0);
}

TEST_F(LiveCapture, ProbesTheSystemTrackForSilenceAndLevel) {
    QTemporaryDir scratch;
    const QString silent = scratch.filePath(QStringLiteral("silent.caf"));
    const QString sine = scratch.filePath(QStringLiteral("sine.caf"));
    ASSERT_TRUE(test::renderTone(silent, systemFormat, 1.0, 0));
    ASSERT_TRUE(test::renderTone(sine, systemFormat, 1.0, 1000, -6.0206));
    // Eleven stereo frames, the loudest sample negative and last, beside a NaN that must not count.
    std::vector<double> odd(22, 0.125);
    odd[3] = std::nan("");
    odd[21] = -0.75;
    const struct {
        const char* name;
        QString file;
        qint64 frames;
        float peak;
        float tolerance;
        std::vector<double> samples;
    } cases[] = {
        {"digital silence", silent, 48000, 0.0f, 0.0f, {}},
        {"1 kHz at -6 dBFS", sine, 48000, 0.5f, 0.05f, {}},
        {"nothing delivered", QString(), 0, 0.0f, 0.0f, {}},
        {"loudest in an odd buffer's last frame", QString(), 11, 0.75f, 0.0f, odd},
    };
    int index = 0;
    for (const auto& c : cases) {
        system = Track{};
        system.script =
            c.file.isEmpty() ? test::FedSourceScript{systemFormat, {}} : test::scriptFromFile(c.file, 512);
        if (!c.samples.empty()) system.script.buffers.push_back(test::pcmOf(systemFormat, c.samples));
        system.script.formatOnlyOnceStarted = true;
        const auto recording = session(QStringLiteral("probe%1").arg(index++));
        test::await(recording->start());
        deliverAll();
        test::await(recording->stopAndFinalize());
        EXPECT_EQ(recording->systemCaptureProbe().frames, c.frames) << c.name;
        if (c.tolerance == 0.0f) {
            EXPECT_EQ(recording->systemCaptureProbe().peak, c.peak) << c.name;
        } else {
            EXPECT_NEAR(recording->systemCaptureProbe().peak, c.peak, c.tolerance) << c.name;
        }
        EXPECT_EQ(test::readBack(recording->systemAudioPath()).frames, c.frames) << c.name;
        EXPECT_TRUE(log.has(QtInfoMsg,
                            QStringLiteral("system capture ended, %1 frames, peak amplitude %2")
                                .arg(c.frames)
                                .arg(QString::asprintf("%f", double(recording->systemCaptureProbe().peak)))))
            << c.name;
    }
}

// System audio that cannot be had leaves the microphone recording alone, says why at error level, and
// leaves no system file; an undecided permission still tries.
TEST_F(LiveCapture, RecordsTheMicrophoneAloneWhenSystemAudioFails) {
    const struct {
        const char* name;
        Status permission;
        std::function<void()> failStart;
        bool noFormat;
        QString why; // empty: system audio is captured
    } cases[] = {
        {"permission denied", Status::denied, nullptr, false,
         QStringLiteral("System Audio Recording permission was not granted.")},
        {"permission undetermined", Status::undetermined, nullptr, false, QString()},
        {"the tap fails", Status::authorized,
         [] {
             throw host::TranscriptionError(QStringLiteral("systemAudioUnavailable"),
                                            QStringLiteral("The default output device could not be found "
                                                           "(PulseAudio error 5)."));
         },
         false, QStringLiteral("The default output device could not be found (PulseAudio error 5).")},
        {"the tap has no format", Status::authorized, nullptr, true,
         QStringLiteral("The system-audio format is unavailable.")},
    };
    int index = 0;
    for (const auto& c : cases) {
        mic = scripted(micFormat, 10, 4096);
        system = scripted(systemFormat, 5, 480, true);
        system.script.failStart = c.failStart;
        system.script.noFormat = c.noFormat;
        const auto recording = session(QStringLiteral("fallback%1").arg(index++), c.permission);
        test::await(recording->start());
        deliverAll();
        const QString line = QStringLiteral("start: system audio unavailable, mic-only: ") + c.why;
        EXPECT_EQ(recording->systemAudioActive(), c.why.isEmpty()) << c.name;
        EXPECT_EQ(QFileInfo::exists(recording->systemAudioPath()), c.why.isEmpty()) << c.name;
        if (!c.why.isEmpty()) {
            EXPECT_TRUE(log.has(QtCriticalMsg, line)) << c.name;
        }
        test::await(recording->stopAndFinalize());
        EXPECT_EQ(test::readBack(recording->audioPath()).frames, 10 * 4096) << c.name;
        EXPECT_EQ(QFileInfo::exists(recording->systemAudioPath()), c.why.isEmpty()) << c.name;
    }
}

// Each step at which the sound server can fail leaves the microphone recording alone, with the reason.
TEST_F(LiveCapture, FallsBackToTheMicrophoneWhereverTheSoundServerFails) {
    using Step = test::SoundServerScript::Step;
    const struct {
        Step step;
        int error;
        std::function<void(test::SoundServerScript&)> alter;
        QString why;
    } cases[] = {
        {Step::connect, 6, nullptr, QStringLiteral("System audio could not be tapped (PulseAudio error 6).")},
        {Step::defaultSink, 5, nullptr,
         QStringLiteral("The default output device could not be found (PulseAudio error 5).")},
        {Step::none, 0, [](auto& s) { s.sink.clear(); },
         QStringLiteral("The default output device could not be found (PulseAudio error 5).")},
        {Step::none, 0, [](auto& s) { s.monitor.clear(); },
         QStringLiteral("The default output device has no monitor")},
        {Step::sourceSpec, 3, nullptr,
         QStringLiteral("The system-audio format could not be read (PulseAudio error 3).")},
        {Step::none, 0, [](auto& s) { s.monitorSpec.channels = 0; },
         QStringLiteral("The system-audio format is not usable.")},
        {Step::createStream, 3, nullptr,
         QStringLiteral("The system-audio device could not be created (PulseAudio error 3).")},
        {Step::connectStream, 3, nullptr,
         QStringLiteral("The system-audio stream could not be opened (PulseAudio error 3).")},
        {Step::ready, 6, nullptr,
         QStringLiteral("The system-audio stream could not be started (PulseAudio error 6).")},
    };
    int index = 0;
    for (const auto& c : cases) {
        mic = scripted(micFormat, 3, 4096);
        test::SoundServerScript script;
        script.failAt = c.step;
        script.error = c.error;
        if (c.alter) c.alter(script);
        const auto record = std::make_shared<test::SoundServerRecord>();
        LiveTranscriptionSession recording(
            QStringLiteral("server%1").arg(index++), QStringLiteral("en-US"), recognizer,
            host::CaptureDevices{test::fedSource(mic.script, mic.record),
                                 [script, record] { return test::scriptedTap(script, record); },
                                 std::make_shared<ScriptedPermission>(Status::authorized)});
        test::await(recording.start());
        deliverAll();
        const std::string name = c.why.toStdString();
        EXPECT_FALSE(recording.systemAudioActive()) << name;
        EXPECT_FALSE(QFileInfo::exists(recording.systemAudioPath())) << name;
        EXPECT_TRUE(
            log.has(QtCriticalMsg, QStringLiteral("start: system audio unavailable, mic-only: ") + c.why))
            << name << "\n"
            << log.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_GE(record->disconnects.load(), 1) << name;
        test::await(recording.stopAndFinalize());
        EXPECT_EQ(test::readBack(recording.audioPath()).frames, 3 * 4096) << name;
    }
}

TEST_F(LiveCapture, AMicrophoneThatCannotStartDropsTheSystemTrackAndKeepsItsFile) {
    mic.script.failStart = [] { throw host::AudioSourceError("the input device could not be opened."); };
    const auto recording = session();
    try {
        test::await(recording->start());
        ADD_FAILURE() << "started";
    } catch (const host::TranscriptionError& error) {
        EXPECT_EQ(error.code, QStringLiteral("audioError"));
        EXPECT_EQ(
            error.message,
            QStringLiteral("The microphone could not be started: the input device could not be opened."));
    }
    EXPECT_FALSE(recording->systemAudioActive());
    EXPECT_FALSE(QFileInfo::exists(recording->systemAudioPath()));
    EXPECT_TRUE(QFileInfo::exists(recording->audioPath()));
    EXPECT_EQ(system.record->stops.load() >= 1, true);
    EXPECT_EQ(recognizer->stream->openStreams, 0);
}

// A locale the recognizer refuses fails the start before any microphone file, and the system file it had
// begun is gone.
TEST_F(LiveCapture, ARefusedRecognitionLeavesNoFiles) {
    recognizer->locales = {QStringLiteral("de-DE")};
    const auto recording = session();
    EXPECT_THROW(test::await(recording->start()), host::TranscriptionError);
    EXPECT_FALSE(QFileInfo::exists(recording->audioPath()));
    EXPECT_FALSE(QFileInfo::exists(recording->systemAudioPath()));
    EXPECT_EQ(mic.record->started.load(), 0);
}

// Microphone buffers still queued when the stop begins are neither written nor recognized; system
// buffers delivered before it are all kept.
TEST_F(LiveCapture, StopDropsQueuedMicrophoneBuffersAndKeepsQueuedSystemAudio) {
    const auto recording = session();
    test::await(recording->start());
    // The sources deliver everything at once; the main thread takes none of it before the stop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(mic.record->finished && system.record->finished) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(mic.record->finished && system.record->finished);
    test::await(recording->stopAndFinalize());

    EXPECT_EQ(test::readBack(recording->audioPath()).frames, 0);
    EXPECT_TRUE(recognizer->stream->fed.isEmpty());
    EXPECT_EQ(test::readBack(recording->systemAudioPath()).frames, 50 * 480);
    EXPECT_EQ(recording->systemCaptureProbe().frames, 50 * 480);
}

TEST_F(LiveCapture, CancelDeletesBothFilesEvenWithoutASystemTrack) {
    for (const Status permission : {Status::authorized, Status::denied}) {
        const auto recording = session(QStringLiteral("cancel%1").arg(int(permission)), permission);
        test::await(recording->start());
        EXPECT_TRUE(QFileInfo::exists(recording->audioPath()));
        test::await(recording->cancel());
        EXPECT_FALSE(QFileInfo::exists(recording->audioPath()));
        EXPECT_FALSE(QFileInfo::exists(recording->systemAudioPath()));
        EXPECT_EQ(recognizer->stream->openStreams, 0);
    }
}

} // namespace
} // namespace orvel

namespace orvel {
namespace {

// The installed PocketSphinx hears spoken digits live: partial text on the main thread while the
// recording runs, and final segments in order at the stop.
TEST(LiveCaptureSpeech, HearsTheMicrophoneLiveAndKeepsBothTracks) {
    test::OwnDataFolder data;
    QTemporaryDir scratch;
    const QString speech = scratch.filePath(QStringLiteral("speech.caf"));
    const QString tone = scratch.filePath(QStringLiteral("tone.caf"));
    const std::vector<test::Spoken> digits{{0.5, QStringLiteral("one two three four")},
                                           {1.0, QStringLiteral("five six seven")},
                                           {1.0, QStringLiteral("eight nine ten")}};
    ASSERT_TRUE(test::renderSpeech(digits, {48000, 1, SampleType::Int16}, speech));
    ASSERT_TRUE(test::renderTone(tone, {44100, 2, SampleType::Float32}, 3.0, 440, -12));
    Track mic{test::scriptFromFile(speech, 4096, /*pace*/ 4.0)};
    Track system{test::scriptFromFile(tone, 441, /*pace*/ 4.0)};
    system.script.formatOnlyOnceStarted = true;

    LiveTranscriptionSession recording(
        QStringLiteral("abc"), QStringLiteral("en-US"),
        host::pocketSphinxRecognizer(host::installedSpeechModelDirectory()),
        host::CaptureDevices{test::fedSource(mic.script, mic.record),
                             test::fedSource(system.script, system.record),
                             std::make_shared<ScriptedPermission>(Status::authorized)});
    QStringList partials;
    bool partialOffMainThread = false;
    recording.onVolatile = [&](const QString& text) {
        partials << text;
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) partialOffMainThread = true;
    };
    test::await(recording.start());
    ASSERT_TRUE(test::waitUntil([&] { return mic.record->finished && system.record->finished; }, 20000));
    test::letTheRecordingTakeItsAudio();
    // The recognizer catches up with what was fed.
    ASSERT_TRUE(test::waitUntil([&] { return !partials.isEmpty(); }, 20000));
    const int partialsBeforeStop = int(partials.size());
    const auto segments = test::await(recording.stopAndFinalize());

    EXPECT_GT(partialsBeforeStop, 0);
    EXPECT_FALSE(partialOffMainThread);
    ASSERT_FALSE(segments.empty());
    QStringList heard;
    double previous = -1.0;
    for (const auto& segment : segments) {
        EXPECT_TRUE(std::isfinite(segment.start));
        EXPECT_GE(segment.start, previous);
        previous = segment.start;
        heard << segment.text;
    }
    EXPECT_GT(test::recognizedShare(QStringLiteral("one two three four five six seven eight nine ten"),
                                    heard.join(QLatin1Char(' '))),
              0.5)
        << heard.join(QLatin1Char(' ')).toStdString();

    const test::ReadBack micBack = test::readBack(recording.audioPath());
    const test::ReadBack systemBack = test::readBack(recording.systemAudioPath());
    EXPECT_EQ(QFileInfo(recording.audioPath()).fileName(), QStringLiteral("abc.caf"));
    EXPECT_EQ(QFileInfo(recording.systemAudioPath()).fileName(), QStringLiteral("abc-system.caf"));
    EXPECT_EQ(micBack.frames, mic.record->framesDelivered.load());
    EXPECT_EQ(micBack.sampleRate, 48000);
    EXPECT_EQ(systemBack.frames, 3 * 44100);
    EXPECT_EQ(systemBack.sampleRate, 44100);
    EXPECT_EQ(systemBack.channels, 2);
    EXPECT_EQ(test::modeOf(recording.audioPath()), 0600u);
    EXPECT_EQ(test::modeOf(recording.systemAudioPath()), 0600u);
    EXPECT_NEAR(recording.systemCaptureProbe().peak, 0.25, 0.03);
}

} // namespace
} // namespace orvel

namespace orvel {
namespace {

// A recording process killed after five seconds leaves both files readable with all but their last second.
TEST(LiveCaptureKill, AKilledRecordingLeavesBothFilesReadable) {
    test::OwnDataFolder data;
    QTemporaryDir scratch;
    const QString micTone = scratch.filePath(QStringLiteral("mic.caf"));
    const QString systemTone = scratch.filePath(QStringLiteral("system.caf"));
    ASSERT_TRUE(test::renderTone(micTone, {48000, 1, SampleType::Int16}, 10.0, 300, -10));
    ASSERT_TRUE(test::renderTone(systemTone, {44100, 2, SampleType::Float32}, 10.0, 500, -10));

    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    helper.setProcessEnvironment(environment);
    helper.start(orvel::test::builtFile(QStringLiteral(ORVEL_CAPTURE_KILL_HELPER_FILE)),
                 {QStringLiteral("killed"), micTone, systemTone});
    ASSERT_TRUE(helper.waitForStarted());
    QByteArray said;
    while (!said.contains('\n') && helper.waitForReadyRead(20000))
        said += helper.readAllStandardOutput();
    ASSERT_EQ(said, QByteArray("recording\n")) << helper.readAllStandardError().toStdString();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    helper.kill();
    ASSERT_TRUE(helper.waitForFinished(10000));

    const test::ReadBack mic = test::readBack(data.recordings() + QStringLiteral("/killed.caf"));
    const test::ReadBack system = test::readBack(data.recordings() + QStringLiteral("/killed-system.caf"));
    ASSERT_TRUE(mic.opened);
    ASSERT_TRUE(system.opened);
    EXPECT_GE(mic.frames, 4 * 48000);
    EXPECT_GE(system.frames, 4 * 44100);
    EXPECT_EQ(system.subtype, SF_FORMAT_FLOAT);
}

} // namespace
} // namespace orvel
