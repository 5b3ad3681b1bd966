// Stopping a five-minute meeting recording: the time from the stop to the transcript, with PocketSphinx
// listening to the microphone live (espeak-ng speech with pauses, fed through the capture session at four
// times real time, the system audio as a second track), beside the floor: the recognizer transcribing the
// system file that recording saved, alone, in the same run. The stop does that and finishes the live
// microphone track, so the ratio says what the rest of the stop costs. The stop also reports the main
// thread's longest stall seen by a 10 ms probe timer.
#include "bench/support/audio_fixtures.h"
#include "bench/support/bench_support.h"
#include "host/transcription/recordings_folder.h"
#include "host/transcription/speech_recognizer.h"
#include "host/transcription/transcription_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sndfile.h>

using namespace orvel;
using host::AudioFormat;
using host::PcmBuffer;
using host::SampleType;

namespace {

constexpr double recordingSeconds = 300.0;
constexpr double pace = 4.0;

std::vector<PcmBuffer> buffersOf(const QString& path, qint64 framesPerBuffer) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) qFatal("cannot read %s", qPrintable(path));
    const bool isFloat = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT;
    const AudioFormat format{double(info.samplerate), info.channels,
                             isFloat ? SampleType::Float32 : SampleType::Int16};
    std::vector<PcmBuffer> buffers;
    while (true) {
        QByteArray data(qsizetype(framesPerBuffer) * format.bytesPerFrame(), Qt::Uninitialized);
        const sf_count_t read =
            isFloat ? sf_readf_float(file, reinterpret_cast<float*>(data.data()), framesPerBuffer)
                    : sf_readf_short(file, reinterpret_cast<short*>(data.data()), framesPerBuffer);
        if (read <= 0) break;
        data.truncate(qsizetype(read) * format.bytesPerFrame());
        buffers.push_back({format, data});
    }
    sf_close(file);
    return buffers;
}

struct Recording {
    QTemporaryDir scratch;
    std::vector<PcmBuffer> mic;
    std::vector<PcmBuffer> system;
    QString savedSystemFile; // the last stopped recording's, for the floor
};

// One spoken track, five minutes long, in the given sox format.
QString spokenTrack(const QDir& scratch, const QString& name, const QStringList& phrases, double leadSeconds,
                    const QStringList& format) {
    const QString path = scratch.filePath(name + QStringLiteral(".caf"));
    bench::renderSpokenTrack(scratch, name, phrases, leadSeconds, format, path, recordingSeconds);
    return path;
}

Recording& recording() {
    static Recording made = [] {
        Recording recording;
        const QDir scratch(recording.scratch.path());
        recording.mic = buffersOf(spokenTrack(scratch, QStringLiteral("mine"), bench::myLines(), 1.0,
                                              {"-r", "48000", "-c", "1", "-b", "16"}),
                                  4096);
        recording.system =
            buffersOf(spokenTrack(scratch, QStringLiteral("theirs"), bench::theirLines(), 4.0,
                                  {"-r", "44100", "-c", "2", "-e", "floating-point", "-b", "32"}),
                      441);
        return recording;
    }();
    return made;
}

std::shared_ptr<host::SpeechRecognizer> recognizer() {
    static const auto shared = host::pocketSphinxRecognizer(host::installedSpeechModelDirectory());
    return shared;
}

void BM_StopRecording(benchmark::State& state) {
    Recording& made = recording();
    std::atomic<int> finished{0};
    host::TranscriptionEngine engine(
        recognizer(), QDBusConnection(QStringLiteral("none")), QDBusConnection(QStringLiteral("none")),
        host::nullLocalModel(),
        host::CaptureDevices{[&] {
                                 return std::make_unique<bench::PacedSource>(made.mic.front().format,
                                                                             made.mic, finished, pace);
                             },
                             [&] {
                                 return std::make_unique<bench::PacedSource>(made.system.front().format,
                                                                             made.system, finished, pace);
                             },
                             host::desktopDevicePermission(), host::desktopDevicePermission()});
    int index = 0;
    double stall = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        finished = 0;
        const QString id = QStringLiteral("stop%1").arg(index++);
        bench::wait(engine.startRecording(id));
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (finished == 2) loop.quit();
        });
        check.start(50);
        loop.exec();
        state.ResumeTiming();

        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last - 10'000'000);
            last = now;
        });
        clock.start();
        probe.start(10);
        const auto stopped = bench::wait(engine.stopRecording(id));
        probe.stop();
        benchmark::DoNotOptimize(stopped.transcript);
        stall = std::max(stall, double(longest) / 1e6);

        state.PauseTiming();
        const QString mic = QDir(host::recordingsDirectory()).filePath(id + QStringLiteral(".caf"));
        made.savedSystemFile = QDir(host::recordingsDirectory()).filePath(id + QStringLiteral("-system.caf"));
        QFile::remove(mic);
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = stall;
    std::printf("main thread's longest stall during the stop: %.1f ms (goal < 50 ms)\n", stall);
}
BENCHMARK(BM_StopRecording)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The floor: the saved system file of that recording, transcribed alone.
void BM_SystemFileAlone(benchmark::State& state) {
    const Recording& made = recording();
    if (made.savedSystemFile.isEmpty()) {
        state.SkipWithError("run with BM_StopRecording first");
        return;
    }
    for (auto _ : state) {
        const auto results =
            bench::wait(recognizer()->recognizeFile(made.savedSystemFile, QStringLiteral("en-US")));
        benchmark::DoNotOptimize(results.size());
    }
}
BENCHMARK(BM_SystemFileAlone)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Halvenor"));
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    return bench::runWithRatios(
        argc, argv,
        {{"stop of a five-minute two-track recording", "BM_StopRecording/iterations:1/real_time",
          "BM_SystemFileAlone/iterations:1/real_time",
          "stop to transcript / its system file alone (goal <= 1.1x)"}},
        [] { recording(); });
}
