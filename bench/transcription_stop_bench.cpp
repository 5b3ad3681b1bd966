// Stopping a five-minute meeting recording: the time from the stop to the transcript, with PocketSphinx
// listening to the microphone live (espeak-ng speech with pauses, fed through the capture session at four
// times real time, the system audio as a second track), beside the floor: the recognizer transcribing the
// system file that recording saved, alone, in the same run. The stop does that and finishes the live
// microphone track, so the ratio says what the rest of the stop costs. The stop also reports the main
// thread's longest stall seen by a 10 ms probe timer.
#include "bench/support/bench_support.h"
#include "host/transcription/recordings_folder.h"
#include "host/transcription/speech_recognizer.h"
#include "host/transcription/transcription_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sndfile.h>
#include <thread>

using namespace orvel;
using host::AudioFormat;
using host::PcmBuffer;
using host::SampleType;

namespace {

constexpr double recordingSeconds = 300.0;
constexpr double pace = 4.0;

void runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
}

// A block of phrases with pauses, repeated to five minutes, in the given sox format.
QString renderTrack(const QDir& scratch, const QString& name, const QStringList& phrases, double leadSeconds,
                    const QStringList& format) {
    QStringList parts;
    const QString lead = scratch.filePath(name + QStringLiteral("-lead.wav"));
    runTool(QStringLiteral(ORVEL_SOX),
            {"-n", "-r", "22050", "-c", "1", "-b", "16", lead, "trim", "0", QString::number(leadSeconds)});
    parts << lead;
    const QString pause = scratch.filePath(QStringLiteral("pause.wav"));
    runTool(QStringLiteral(ORVEL_SOX), {"-n", "-r", "22050", "-c", "1", "-b", "16", pause, "trim", "0", "3"});
    for (int index = 0; index < phrases.size(); ++index) {
        const QString spoken = scratch.filePath(QStringLiteral("%1-%2.wav").arg(name).arg(index));
        runTool(QStringLiteral(ORVEL_ESPEAK_NG),
                {"-v", "en+klatt2", "-s", "170", "-w", spoken, phrases[index]});
        parts << spoken << pause;
    }
    const QString block = scratch.filePath(name + QStringLiteral("-block.wav"));
    runTool(QStringLiteral(ORVEL_SOX), parts + QStringList{block});
    const QString path = scratch.filePath(name + QStringLiteral(".caf"));
    runTool(QStringLiteral(ORVEL_SOX),
            QStringList{block} + format +
                QStringList{path, "repeat", "20", "trim", "0", QString::number(recordingSeconds)});
    return path;
}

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

Recording& recording() {
    static Recording made = [] {
        Recording recording;
        const QDir scratch(recording.scratch.path());
        recording.mic = buffersOf(renderTrack(scratch, QStringLiteral("mine"),
                                              {"five six seven", "let us look at the plan for next week",
                                               "eight nine ten", "I will send the notes after this call"},
                                              1.0, {"-r", "48000", "-c", "1", "-b", "16"}),
                                  4096);
        recording.system =
            buffersOf(renderTrack(scratch, QStringLiteral("theirs"),
                                  {"that sounds good to me", "one two three four", "we can ship it on friday",
                                   "six seven eight nine"},
                                  4.0, {"-r", "44100", "-c", "2", "-e", "floating-point", "-b", "32"}),
                      441);
        return recording;
    }();
    return made;
}

class PacedSource final : public host::AudioSource {
public:
    PacedSource(const std::vector<PcmBuffer>& buffers, std::atomic<int>& finished)
        : buffers_(buffers), finished_(finished) {}
    ~PacedSource() override { stop(); }
    std::optional<AudioFormat> format() const override { return buffers_.front().format; }
    void start(Deliver deliver) override {
        thread_ = std::thread([this, deliver = std::move(deliver)] {
            const auto begin = std::chrono::steady_clock::now();
            double seconds = 0.0;
            for (const PcmBuffer& buffer : buffers_) {
                const auto due = begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                             std::chrono::duration<double>(seconds / pace));
                {
                    std::unique_lock lock(mutex_);
                    if (wake_.wait_until(lock, due, [this] { return stopping_; })) return;
                }
                deliver(PcmBuffer{buffer.format, QByteArray(buffer.data.constData(), buffer.data.size())});
                seconds += double(buffer.frames()) / buffer.format.sampleRate;
            }
            ++finished_;
        });
    }
    void stop() override {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    const std::vector<PcmBuffer>& buffers_;
    std::atomic<int>& finished_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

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
        host::CaptureDevices{[&] { return std::make_unique<PacedSource>(made.mic, finished); },
                             [&] { return std::make_unique<PacedSource>(made.system, finished); },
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
