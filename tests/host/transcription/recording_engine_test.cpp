// The engine's one live recording over scripted seams: who may start one and when, how a stop becomes a
// transcript, cancelling, availability and the language download's progress.
#include "host/transcription/transcription_engine.h"
#include "host/transcription/transcription_error.h"
#include "tests/host/fakes/fed_audio_source.h"
#include "tests/host/fakes/scripted_recognizer.h"
#include "tests/host/transcription/capture_audio.h"
#include "tests/host/transcription/spoken_audio.h"
#include "tests/support/test_support.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using host::AudioFormat;
using host::DevicePermission;
using host::SampleType;
using host::TranscriptionEngine;
using RecordingEngineStatus = DevicePermission::Status;

QDBusConnection recordingEngineNoBus() {
    return QDBusConnection(QStringLiteral("orvel-test-no-bus"));
}

// A permission whose prompt the test answers; asked counts the prompts.
class PromptedPermission final : public DevicePermission {
public:
    explicit PromptedPermission(RecordingEngineStatus status) : status_(status) {}
    RecordingEngineStatus status() const override { return status_; }
    QCoro::Task<RecordingEngineStatus> ensureAuthorized() override {
        ++asked;
        if (status_ != RecordingEngineStatus::undetermined) co_return status_;
        const engine::Completion<bool> answer = answer_;
        const bool granted = co_await answer;
        status_ = granted ? RecordingEngineStatus::authorized : RecordingEngineStatus::denied;
        co_return status_;
    }
    void answer(bool granted) { answer_.resolve(granted); }
    int asked = 0;

private:
    RecordingEngineStatus status_;
    engine::Completion<bool> answer_;
};

const AudioFormat recordingEngineMicFormat{48000, 1, SampleType::Int16};
const AudioFormat recordingEngineSystemFormat{48000, 2, SampleType::Float32};

test::FedSourceScript ramp(const AudioFormat& format, int buffers, qint64 frames) {
    test::FedSourceScript script{format, {}};
    for (int index = 0; index < buffers; ++index)
        script.buffers.push_back(
            test::pcmOf(format, test::rampSamples(frames, format.channels, qint64(index) * frames)));
    return script;
}

// The code and message a task fails with, "code|message"; empty when it succeeded.
template <typename T> QString failureOf(QCoro::Task<T>&& task) {
    try {
        test::await(std::move(task));
    } catch (const host::TranscriptionError& error) {
        return error.code + QLatin1Char('|') + error.message;
    }
    return {};
}

// Runs the task without waiting: outcome becomes "" on success, "code|message" or the error's text on
// failure.
template <typename T> QCoro::Task<void> settle(QCoro::Task<T> task, std::optional<QString>* outcome) {
    try {
        co_await std::move(task);
        *outcome = QString();
    } catch (const host::TranscriptionError& error) {
        *outcome = error.code + QLatin1Char('|') + error.message;
    } catch (const std::exception& error) {
        *outcome = QString::fromUtf8(error.what());
    }
}

const QString sessionActive = QStringLiteral("sessionActive|A recording session is already running.");
const QString noSession = QStringLiteral(
    "noSession|No live recording session matches this id (the app may have restarted mid-recording). Retry "
    "from the captured audio instead.");

class RecordingEngine : public ::testing::Test {
protected:
    RecordingEngine() {
        recognizer->streams = true;
        recognizer->streamFinals = {test::finalResult(QStringLiteral("hello there"), {0.5})};
        recognizer->resultsByName.insert(QStringLiteral("s1-system.caf"),
                                         {test::finalResult(QStringLiteral("hi back"), {1.0})});
        mic = ramp(recordingEngineMicFormat, 4, 4096);
        system = ramp(recordingEngineSystemFormat, 10, 480);
        system.formatOnlyOnceStarted = true;
    }

    TranscriptionEngine& engine() {
        if (!engine_)
            engine_ = std::make_unique<TranscriptionEngine>(
                recognizer, recordingEngineNoBus(), recordingEngineNoBus(), host::nullLocalModel(),
                host::CaptureDevices{test::fedSource(mic, micRecord), test::fedSource(system, systemRecord),
                                     systemPermission, micPermission});
        return *engine_;
    }

    // Lets both sources deliver all they have and the main thread take it.
    void deliverAll() {
        ASSERT_TRUE(test::waitUntil([&] {
            const auto done = [](const test::FedSourceRecord& record) {
                return record.started == 0 || record.finished || record.stops > 0;
            };
            return done(*micRecord) && done(*systemRecord);
        }));
        test::letTheRecordingTakeItsAudio();
    }

    test::OwnDataFolder data;
    test::TranscriptionLogLines log;
    std::shared_ptr<test::ScriptedRecognizer> recognizer = std::make_shared<test::ScriptedRecognizer>();
    test::FedSourceScript mic;
    test::FedSourceScript system;
    std::shared_ptr<test::FedSourceRecord> micRecord = std::make_shared<test::FedSourceRecord>();
    std::shared_ptr<test::FedSourceRecord> systemRecord = std::make_shared<test::FedSourceRecord>();
    std::shared_ptr<PromptedPermission> micPermission =
        std::make_shared<PromptedPermission>(RecordingEngineStatus::authorized);
    std::shared_ptr<PromptedPermission> systemPermission =
        std::make_shared<PromptedPermission>(RecordingEngineStatus::authorized);
    std::unique_ptr<TranscriptionEngine> engine_;
};

TEST_F(RecordingEngine, RecordsBothTracksIntoMeAndThemLines) {
    const auto started = test::await(engine().startRecording(QStringLiteral("s1")));
    EXPECT_EQ(started.audioPath, data.recordings() + QStringLiteral("/s1.caf"));
    EXPECT_EQ(started.localeId, QStringLiteral("en-US"));
    EXPECT_TRUE(started.systemAudio);
    deliverAll();

    const auto stopped = test::await(engine().stopRecording(QStringLiteral("s1")));
    EXPECT_EQ(stopped.transcript, QStringLiteral("Me: hello there\nThem: hi back"));
    EXPECT_FALSE(stopped.systemAudioSilent);
    EXPECT_FALSE(engine().hasLiveRecording());
    // Both files stay for a retry until the library deletes them.
    EXPECT_TRUE(QFileInfo::exists(started.audioPath));
    EXPECT_TRUE(QFileInfo::exists(data.recordings() + QStringLiteral("/s1-system.caf")));
    EXPECT_TRUE(log.has(QtInfoMsg, QStringLiteral("stop: mic finalized, 1 segments")));
    EXPECT_TRUE(log.has(QtInfoMsg, QStringLiteral("stop: transcribing system-audio file (4800 frames)")));
    EXPECT_TRUE(log.has(QtInfoMsg, QStringLiteral("stop: system transcribed, 1 segments")));
}

// A start while another recording is live, or still starting, is refused and leaves that one alone; a
// start that fails frees the engine.
TEST_F(RecordingEngine, OneRecordingAtATimeCountingOneThatIsStarting) {
    micPermission = std::make_shared<PromptedPermission>(RecordingEngineStatus::undetermined);
    std::optional<QString> first;
    const auto firstStart = settle(engine().startRecording(QStringLiteral("s1")), &first);
    test::drainEvents();
    ASSERT_EQ(micPermission->asked, 1);
    EXPECT_EQ(failureOf(engine().startRecording(QStringLiteral("s2"))), sessionActive);
    micPermission->answer(true);
    ASSERT_TRUE(test::waitUntil([&] { return first.has_value(); }));
    EXPECT_EQ(*first, QString());
    ASSERT_TRUE(engine().hasLiveRecording());

    EXPECT_EQ(failureOf(engine().startRecording(QStringLiteral("s3"))), sessionActive);
    EXPECT_EQ(micRecord->started.load(), 1);
    EXPECT_EQ(micRecord->stops.load(), 0);
    EXPECT_EQ(test::await(engine().stopRecording(QStringLiteral("s1"))).transcript.isEmpty(), false);
}

TEST_F(RecordingEngine, AsksForTheMicrophoneOnlyWhileUndecided) {
    const struct {
        const char* name;
        RecordingEngineStatus status;
        std::optional<bool> answer; // none: no prompt expected
        QString failure;
    } cases[] = {
        {"undecided, then granted", RecordingEngineStatus::undetermined, true, QString()},
        {"undecided, then declined", RecordingEngineStatus::undetermined, false,
         QStringLiteral("micPermissionDenied|Microphone access was not granted.")},
        {"denied", RecordingEngineStatus::denied, std::nullopt,
         QStringLiteral(
             "micPermissionBlocked|Microphone access is turned off for Orvel in system settings.")},
        {"restricted", RecordingEngineStatus::restricted, std::nullopt,
         QStringLiteral(
             "micPermissionBlocked|Microphone access is turned off for Orvel in system settings.")},
    };
    for (const auto& c : cases) {
        engine_.reset();
        micRecord = std::make_shared<test::FedSourceRecord>();
        micPermission = std::make_shared<PromptedPermission>(c.status);
        std::optional<QString> failure;
        const auto start = settle(engine().startRecording(QStringLiteral("s1")), &failure);
        test::drainEvents();
        if (c.answer) micPermission->answer(*c.answer);
        ASSERT_TRUE(test::waitUntil([&] { return failure.has_value(); })) << c.name;
        EXPECT_EQ(*failure, c.failure) << c.name;
        EXPECT_EQ(micPermission->asked, c.answer ? 1 : 0) << c.name;
        EXPECT_EQ(micRecord->started.load(), c.failure.isEmpty() ? 1 : 0) << c.name;
        EXPECT_EQ(engine().hasLiveRecording(), c.failure.isEmpty()) << c.name;
        if (engine().hasLiveRecording()) test::await(engine().cancelRecording());
    }
}

// A stop for another id leaves the live recording running; the right id still stops it.
TEST_F(RecordingEngine, StopsOnlyTheRecordingItNames) {
    test::await(engine().startRecording(QStringLiteral("s1")));
    EXPECT_EQ(failureOf(engine().stopRecording(QStringLiteral("s0"))), noSession);
    EXPECT_TRUE(engine().hasLiveRecording());
    EXPECT_EQ(micRecord->stops.load(), 0);
    deliverAll();
    EXPECT_EQ(failureOf(engine().stopRecording(QStringLiteral("s1"))), QString());
    EXPECT_EQ(failureOf(engine().stopRecording(QStringLiteral("s1"))), noSession);
}

// The engine is free as soon as a stop begins: a new recording starts while the last one is transcribed.
TEST_F(RecordingEngine, StartsAnotherWhileTheLastIsStillBeingTranscribed) {
    recognizer->holdFiles = true;
    test::await(engine().startRecording(QStringLiteral("s1")));
    deliverAll();
    std::optional<QString> stopped;
    const auto stop = settle(engine().stopRecording(QStringLiteral("s1")), &stopped);
    ASSERT_TRUE(test::waitUntil([&] { return recognizer->holding() == 1; }));

    const auto second = test::await(engine().startRecording(QStringLiteral("s2")));
    EXPECT_EQ(QFileInfo(second.audioPath).fileName(), QStringLiteral("s2.caf"));
    EXPECT_FALSE(stopped.has_value());
    recognizer->releaseAll();
    ASSERT_TRUE(test::waitUntil([&] { return stopped.has_value(); }));
    EXPECT_EQ(*stopped, QString());
    EXPECT_TRUE(engine().hasLiveRecording());
}

TEST_F(RecordingEngine, CancelEndsTheLiveRecordingWhateverItsIdAndDeletesItsFiles) {
    // Nothing live: nothing happens.
    test::await(engine().cancelRecording());
    EXPECT_EQ(micRecord->made.load(), 0);

    const auto started = test::await(engine().startRecording(QStringLiteral("s1")));
    deliverAll();
    test::await(engine().cancelRecording());
    EXPECT_FALSE(engine().hasLiveRecording());
    EXPECT_FALSE(QFileInfo::exists(started.audioPath));
    EXPECT_FALSE(QFileInfo::exists(data.recordings() + QStringLiteral("/s1-system.caf")));
    EXPECT_EQ(recognizer->stream->openStreams, 0);
    EXPECT_EQ(failureOf(engine().stopRecording(QStringLiteral("s1"))), noSession);
}

// What the stop does with the system track: pure silence is reported and never transcribed; a track that
// delivered nothing is still transcribed; without one the microphone text has no labels.
TEST_F(RecordingEngine, TranscribesTheSystemTrackUnlessItWasSilent) {
    QTemporaryDir scratch;
    const QString silence = scratch.filePath(QStringLiteral("silence.caf"));
    ASSERT_TRUE(test::renderTone(silence, recordingEngineSystemFormat, 0.5, 0));
    for (const QString& name : {QStringLiteral("s0-system.caf"), QStringLiteral("s2-system.caf")})
        recognizer->resultsByName.insert(name, {test::finalResult(QStringLiteral("hi back"), {1.0})});
    const struct {
        const char* name;
        test::FedSourceScript system;
        RecordingEngineStatus permission;
        QString transcript;
        bool silent;
        bool systemRead;
    } cases[] = {
        {"pure silence", test::scriptFromFile(silence, 480), RecordingEngineStatus::authorized,
         QStringLiteral("hello there"), true, false},
        {"nothing delivered", test::FedSourceScript{recordingEngineSystemFormat, {}},
         RecordingEngineStatus::authorized, QStringLiteral("Me: hello there\nThem: hi back"), false, true},
        {"no system capture", ramp(recordingEngineSystemFormat, 3, 480), RecordingEngineStatus::denied,
         QStringLiteral("hello there"), false, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        const QString id = QStringLiteral("s%1").arg(index++);
        engine_.reset();
        recognizer->read.clear();
        system = c.system;
        system.formatOnlyOnceStarted = true;
        systemPermission = std::make_shared<PromptedPermission>(c.permission);
        test::await(engine().startRecording(id));
        deliverAll();
        const auto stopped = test::await(engine().stopRecording(id));
        EXPECT_EQ(stopped.transcript, c.transcript) << c.name;
        EXPECT_EQ(stopped.systemAudioSilent, c.silent) << c.name;
        EXPECT_EQ(recognizer->read.contains(data.recordings() + '/' + id + QStringLiteral("-system.caf")),
                  c.systemRead)
            << c.name;
    }
    EXPECT_TRUE(
        log.has(QtCriticalMsg, QStringLiteral("stop: system capture was 24000 frames of pure silence — "
                                              "likely missing the System Audio Recording permission")));
}

TEST_F(RecordingEngine, AFailingFinalizeKeepsBothFilesAndFreesTheEngine) {
    recognizer->failStreamFinish = true;
    const auto started = test::await(engine().startRecording(QStringLiteral("s1")));
    deliverAll();
    EXPECT_THROW(test::await(engine().stopRecording(QStringLiteral("s1"))), std::runtime_error);
    EXPECT_FALSE(engine().hasLiveRecording());
    EXPECT_TRUE(QFileInfo::exists(started.audioPath));
    EXPECT_TRUE(QFileInfo::exists(data.recordings() + QStringLiteral("/s1-system.caf")));
    recognizer->failStreamFinish = false;
    EXPECT_EQ(failureOf(engine().startRecording(QStringLiteral("s2"))), QString());
}

TEST_F(RecordingEngine, WithoutALocaleNothingIsSupportedAndNothingStarts) {
    recognizer->locales = {};
    const auto availability = test::await(engine().checkAvailability());
    EXPECT_EQ(availability, TranscriptionEngine::Availability{});
    EXPECT_EQ(failureOf(engine().startRecording(QStringLiteral("s1"))),
              QStringLiteral("unsupported|No supported transcription locale is available."));
    EXPECT_FALSE(engine().hasLiveRecording());
    EXPECT_EQ(micRecord->made.load(), 0);
    EXPECT_FALSE(test::await(engine().downloadLocale()));
}

// The installed PocketSphinx model transcribes en-US, whatever the user's own language (the German run of
// this suite sets LANG=de_DE.UTF-8); without the model nothing is supported.
TEST(RecordingAvailability, FollowsTheInstalledModel) {
    QTemporaryDir empty;
    const struct {
        const char* name;
        QString modelDirectory;
        TranscriptionEngine::Availability expected;
    } cases[] = {
        {"model installed", host::installedSpeechModelDirectory(), {true, true, QStringLiteral("en-US")}},
        {"no model", empty.path(), {}},
    };
    for (const auto& c : cases) {
        TranscriptionEngine engine(host::pocketSphinxRecognizer(c.modelDirectory), recordingEngineNoBus(),
                                   recordingEngineNoBus());
        EXPECT_EQ(test::await(engine.checkAvailability()), c.expected) << c.name;
        // A packaged model is never fetched.
        int reports = 0;
        engine.onDownloadProgress = [&](double) { ++reports; };
        EXPECT_EQ(test::await(engine.downloadLocale()), c.expected.supported) << c.name;
        EXPECT_EQ(reports, 0) << c.name;
    }
    if (qEnvironmentVariable("LANG").startsWith(QStringLiteral("de_DE"))) {
        EXPECT_EQ(QLocale::system().name(), QStringLiteral("de_DE"));
    }
}

// A recognizer that fetches its model reports progress at once, then every quarter second, then 1.0 after
// it succeeded, and nothing once it ended either way.
TEST_F(RecordingEngine, ReportsDownloadProgressUntilTheDownloadEnds) {
    for (const bool succeeds : {true, false}) {
        engine_.reset();
        recognizer->installation = std::make_shared<test::ScriptedRecognizer::Installation>();
        recognizer->installation->fraction = 0.1;
        std::vector<std::pair<qint64, double>> reports;
        QElapsedTimer clock;
        clock.start();
        engine().onDownloadProgress = [&](double fraction) {
            reports.emplace_back(clock.elapsed(), fraction);
        };
        std::optional<QString> outcome;
        const auto download = settle(engine().downloadLocale(), &outcome);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].second, 0.1);
        recognizer->installation->fraction = 0.4;
        QTest::qWait(600);
        ASSERT_FALSE(outcome.has_value());
        ASSERT_GE(reports.size(), 3u);
        EXPECT_EQ(reports.back().second, 0.4);
        for (size_t i = 1; i < reports.size(); ++i)
            EXPECT_GE(reports[i].first - reports[i - 1].first, 200) << i;

        if (succeeds)
            recognizer->installation->done.resolve(true);
        else
            recognizer->installation->done.reject(std::make_exception_ptr(std::runtime_error("Disk full.")));
        ASSERT_TRUE(test::waitUntil([&] { return outcome.has_value(); }));
        EXPECT_EQ(*outcome, succeeds ? QString() : QStringLiteral("Disk full."));
        EXPECT_EQ(reports.back().second == 1.0, succeeds);
        const size_t ended = reports.size();
        QTest::qWait(600);
        EXPECT_EQ(reports.size(), ended) << "reports after the end";
    }
}

} // namespace
} // namespace orvel
