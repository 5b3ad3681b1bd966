// Recording a meeting live: two minutes of two-track audio fed at real-time pace through the live capture
// session (the microphone at 48 kHz mono 16-bit in 4096-frame buffers, the system audio at 48 kHz stereo
// float in the 100 ms fragments the tap asks the sound server for), with the recognizer replaced by a sink
// that drops what it is fed, beside the floor: libsndfile writing the same buffers to two CAF files in one
// loop, keeping both headers current as often as the recording does. Both sides are timed in the process's
// CPU seconds (reported as manual time), so the summary's ratio is CPU against CPU; the main thread's own
// share is a counter. The stand-in devices' pacing (their threads sleeping until each buffer is due) is
// counted out, as a real device's clock costs the process nothing; the copy of each buffer into the queue
// and its hand-over stay in. The stand-ins read their thread's CPU clock around each wait, and the floor
// reads it around each buffer just as often, so the clock's own cost weighs on both sides alike. A third run
// feeds PocketSphinx and reports the main thread's longest stall seen by a 10 ms probe timer.
#include "bench/support/audio_fixtures.h"
#include "bench/support/bench_support.h"
#include "host/transcription/capture_file.h"
#include "host/transcription/live_transcription_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

using namespace orvel;
using host::AudioFormat;
using host::PcmBuffer;
using host::SampleType;

namespace {

constexpr double recordingSeconds = 120.0;
const AudioFormat micFormat{48000, 1, SampleType::Int16};
const AudioFormat systemFormat{48000, 2, SampleType::Float32};

double cpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// How long the calling thread has waited, runnable, for a processor so far (the kernel's run delay), in
// seconds; negative where the kernel does not say.
class RunDelay {
public:
    RunDelay() : fd_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}
    ~RunDelay() {
        if (fd_ >= 0) ::close(fd_);
    }
    RunDelay(const RunDelay&) = delete;
    RunDelay& operator=(const RunDelay&) = delete;

    double seconds() const {
        char text[128];
        const ssize_t read = fd_ >= 0 ? ::pread(fd_, text, sizeof(text) - 1, 0) : -1;
        if (read <= 0) return -1.0;
        text[read] = 0;
        unsigned long long running = 0;
        unsigned long long waiting = 0;
        if (std::sscanf(text, "%llu %llu", &running, &waiting) != 2) return -1.0;
        return double(waiting) / 1e9;
    }

private:
    int fd_;
};

// How often the calling thread has gone to sleep so far (each sleep ends in a wake), or -1.
long long voluntarySwitches() {
    QFile status(QStringLiteral("/proc/thread-self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:")) return line.mid(24).trimmed().toLongLong();
    return -1;
}

// A tone with a little noise, as buffers of the given length.
std::vector<PcmBuffer> track(const AudioFormat& format, qint64 framesPerBuffer, double hertz) {
    std::vector<PcmBuffer> buffers;
    const auto total = qint64(recordingSeconds * format.sampleRate);
    quint32 noise = 12345;
    for (qint64 first = 0; first < total; first += framesPerBuffer) {
        const qint64 frames = std::min(framesPerBuffer, total - first);
        PcmBuffer buffer{format, QByteArray(qsizetype(frames) * format.bytesPerFrame(), Qt::Uninitialized)};
        for (qint64 frame = 0; frame < frames; ++frame) {
            noise = noise * 1664525u + 1013904223u;
            const double value =
                0.3 * std::sin(2 * M_PI * hertz * double(first + frame) / format.sampleRate) +
                0.01 * (double(noise >> 8) / double(1 << 24) - 0.5);
            for (int channel = 0; channel < format.channels; ++channel) {
                const qint64 index = frame * format.channels + channel;
                if (format.sampleType == SampleType::Float32)
                    reinterpret_cast<float*>(buffer.data.data())[index] = float(value);
                else
                    reinterpret_cast<qint16*>(buffer.data.data())[index] = qint16(value * 32767);
            }
        }
        buffers.push_back(std::move(buffer));
    }
    return buffers;
}

struct Tracks {
    std::vector<PcmBuffer> mic = track(micFormat, 4096, 440);
    std::vector<PcmBuffer> system = track(systemFormat, 4800, 660);
};

const Tracks& tracks() {
    static const Tracks made;
    return made;
}

// Takes the microphone as the recognizer would and drops it.
class DiscardingRecognizer final : public host::SpeechRecognizer {
public:
    QStringList supportedLocales() const override { return {QStringLiteral("en-US")}; }
    QCoro::Task<std::vector<host::RecognitionResult>> recognizeFile(QString, QString) override {
        co_return {};
    }
    std::unique_ptr<host::RecognitionStream> startStream(const QString&, const AudioFormat&,
                                                         ResultHandler) override {
        return std::make_unique<Sink>();
    }

private:
    class Sink final : public host::RecognitionStream {
    public:
        void feed(const QByteArray& frames) override { benchmark::DoNotOptimize(frames.size()); }
        QCoro::Task<void> finish() override { co_return; }
    };
};

class AllowAll final : public host::DevicePermission {
public:
    Status status() const override { return Status::authorized; }
    QCoro::Task<Status> ensureAuthorized() override { co_return Status::authorized; }
};

struct Recorded {
    // The main thread's longest stall in ms, when probing (the probe's own wake-ups would count in the CPU
    // time otherwise).
    double longestStallMs = 0.0;
    // What the stand-in devices spent keeping time, which a real device's clock does.
    double pacingCpuSeconds = 0.0;
    QStringList files;
};

// One recording of both tracks through the session. Its files stay for the caller to remove untimed.
Recorded recordOnce(std::shared_ptr<host::SpeechRecognizer> recognizer, int index, bool probing) {
    std::atomic<int> finished{0};
    QEventLoop loop;
    bench::PacedSource::Accounting accounting;
    // Told once, not polled: the benchmark's own wake-ups are no part of the recording.
    accounting.whenDelivered = [&] {
        if (finished == 2) QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    };
    const Tracks& made = tracks();
    host::CaptureDevices devices{
        [&] { return std::make_unique<bench::PacedSource>(micFormat, made.mic, finished, 1.0, &accounting); },
        [&] {
            return std::make_unique<bench::PacedSource>(systemFormat, made.system, finished, 1.0,
                                                        &accounting);
        },
        std::make_shared<AllowAll>(), std::make_shared<AllowAll>()};
    host::LiveTranscriptionSession session(QStringLiteral("bench%1").arg(index), QStringLiteral("en-US"),
                                           std::move(recognizer), std::move(devices));

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    qint64 longestAt = 0;
    // The main thread's own CPU time across the longest stall: near the stall, the thread was working.
    // Its run delay across it: near the stall, it was runnable and waiting for a processor (a loaded
    // machine); neither, it was blocked (a lock, the disk).
    double lastCpu = 0.0;
    double longestCpu = 0.0;
    const RunDelay runDelay;
    double lastDelay = 0.0;
    double longestDelay = 0.0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double cpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double delay = runDelay.seconds();
        if (now - last - 10'000'000 > longest) {
            longest = now - last - 10'000'000;
            longestAt = now;
            longestCpu = cpu - lastCpu;
            longestDelay = delay - lastDelay;
        }
        last = now;
        lastCpu = cpu;
        lastDelay = delay;
    });
    bench::wait(session.start());
    clock.start();
    lastCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    lastDelay = runDelay.seconds();
    if (probing) probe.start();
    if (finished < 2) loop.exec();
    const qint64 stopAt = clock.nsecsElapsed();
    auto segments = bench::wait(session.stopAndFinalize());
    probe.stop();
    benchmark::DoNotOptimize(segments);
    if (probing)
        std::printf(
            "longest stall %.1f ms (%.1f ms of it on the main thread's CPU, %.1f ms waiting for one), "
            "ended %.2f s into the recording (the stop began at %.2f s)\n",
            double(longest) / 1e6, longestCpu * 1e3, longestDelay * 1e3, double(longestAt) / 1e9,
            double(stopAt) / 1e9);
    return {double(longest) / 1e6,
            double(accounting.pacingCpuNanoseconds.load()) / 1e9,
            {session.audioPath(), session.systemAudioPath()}};
}

void removeAll(const QStringList& files) {
    for (const QString& file : files)
        QFile::remove(file);
}

void BM_LiveCapture(benchmark::State& state) {
    tracks();
    int index = 0;
    for (auto _ : state) {
        const long long sleptBefore = voluntarySwitches();
        const double before = cpuSeconds();
        const double mainBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const Recorded recorded =
            recordOnce(std::make_shared<DiscardingRecognizer>(), index++, /*probing*/ false);
        const double spent = cpuSeconds() - before;
        state.SetIterationTime(spent - recorded.pacingCpuSeconds);
        // The rest is the sources' threads: each buffer's copy and its hand-over to the queue.
        const double mainSpent = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainBefore;
        state.counters["main_thread_cpu_s"] = mainSpent;
        // Beside BM_TakerWakes's us_per_wake: what a wake costs with the recording's work in it.
        const long long wakes = voluntarySwitches() - sleptBefore;
        state.counters["main_thread_wakes"] = double(wakes);
        if (wakes > 0) state.counters["main_us_per_wake"] = mainSpent / double(wakes) * 1e6;
        state.counters["pacing_cpu_s_counted_out"] = recorded.pacingCpuSeconds;
        removeAll(recorded.files);
    }
}
BENCHMARK(BM_LiveCapture)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The floor: the same buffers written to two CAF files in one loop.
void BM_SndfileFloor(benchmark::State& state) {
    const Tracks& made = tracks();
    QTemporaryDir folder;
    for (auto _ : state) {
        const double before = cpuSeconds();
        const auto open = [&](const char* name, const AudioFormat& format) {
            SF_INFO info{};
            info.samplerate = int(format.sampleRate);
            info.channels = format.channels;
            info.format = SF_FORMAT_CAF |
                          (format.sampleType == SampleType::Float32 ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16);
            return sf_open(QFile::encodeName(folder.filePath(QLatin1String(name))).constData(), SFM_WRITE,
                           &info);
        };
        SNDFILE* mic = open("mic.caf", micFormat);
        SNDFILE* system = open("system.caf", systemFormat);
        size_t micIndex = 0;
        size_t systemIndex = 0;
        sf_count_t micSinceHeader = 0;
        sf_count_t systemSinceHeader = 0;
        const auto keepHeaderCurrent = [](SNDFILE* file, sf_count_t& since, double rate) {
            if (double(since) < host::CaptureFile::headerSeconds * rate) return;
            sf_command(file, SFC_UPDATE_HEADER_NOW, nullptr, 0);
            since = 0;
        };
        // The stand-ins read their thread's clock around each wait, and only what lies between the two
        // reads is counted out: the floor reads it the same way per buffer, so that neither side carries
        // what the other does not.
        qint64 pacing = 0;
        const auto sameClockReads = [&pacing] {
            const qint64 waitFrom = bench::threadCpuNanoseconds();
            pacing += bench::threadCpuNanoseconds() - waitFrom;
        };
        // In arrival order: one system buffer per microphone buffer, roughly.
        while (micIndex < made.mic.size() || systemIndex < made.system.size()) {
            if (micIndex < made.mic.size()) {
                sameClockReads();
                const PcmBuffer& buffer = made.mic[micIndex++];
                micSinceHeader += sf_writef_short(
                    mic, reinterpret_cast<const short*>(buffer.data.constData()), buffer.frames());
                keepHeaderCurrent(mic, micSinceHeader, micFormat.sampleRate);
            }
            if (systemIndex < made.system.size()) {
                sameClockReads();
                const PcmBuffer& buffer = made.system[systemIndex++];
                systemSinceHeader += sf_writef_float(
                    system, reinterpret_cast<const float*>(buffer.data.constData()), buffer.frames());
                keepHeaderCurrent(system, systemSinceHeader, systemFormat.sampleRate);
            }
        }
        sf_close(mic);
        sf_close(system);
        state.SetIterationTime(cpuSeconds() - before - double(pacing) / 1e9);
        state.counters["pacing_cpu_s_counted_out"] = double(pacing) / 1e9;
    }
}
BENCHMARK(BM_SndfileFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// What waking the main thread on the recording's cadence costs by itself here: an idle timer at the take
// interval, a tenth of the recording's wakes, scaled up to all of them. On a virtual machine each wake
// costs far more than on bare hardware, and the floor never sleeps.
void BM_TakerWakes(benchmark::State& state) {
    using host::LiveTranscriptionSession;
    const int recordingWakes =
        int(recordingSeconds * 1000 / double(LiveTranscriptionSession::takeInterval.count()));
    const int wakes = recordingWakes / 10;
    for (auto _ : state) {
        QEventLoop loop;
        QTimer taker;
        taker.setInterval(LiveTranscriptionSession::takeInterval);
        int woken = 0;
        QObject::connect(&taker, &QTimer::timeout, [&] {
            if (++woken == wakes) loop.quit();
        });
        const double before = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        taker.start();
        loop.exec();
        const double spent = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
        state.SetIterationTime(spent * recordingWakes / wakes);
        state.counters["us_per_wake"] = spent / wakes * 1e6;
    }
}
BENCHMARK(BM_TakerWakes)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_LiveCaptureRecognizing(benchmark::State& state) {
    tracks();
    const auto recognizer = host::pocketSphinxRecognizer(host::installedSpeechModelDirectory());
    int index = 100;
    double stall = 0.0;
    for (auto _ : state) {
        const Recorded recorded = recordOnce(recognizer, index++, /*probing*/ true);
        stall = std::max(stall, recorded.longestStallMs);
        removeAll(recorded.files);
    }
    state.counters["longest_stall_ms"] = stall;
    std::printf("main thread's longest stall while recognizing: %.1f ms (goal < 50 ms)\n", stall);
}
BENCHMARK(BM_LiveCaptureRecognizing)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Halvenor"));
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    return bench::runWithRatios(
        argc, argv,
        {{"two minutes of two-track live capture, CPU seconds", "BM_LiveCapture/iterations:1/manual_time",
          "BM_SndfileFloor/iterations:1/manual_time", "live session / libsndfile loop (goal <= 2x)"},
         {"the main thread's wakes alone, CPU seconds", "BM_TakerWakes/iterations:1/manual_time",
          "BM_SndfileFloor/iterations:1/manual_time", "idle wakes at the take interval / libsndfile loop"}},
        [] { tracks(); });
}
