// Transcribing a saved five-minute meeting again: a two-track recording (the microphone at 48 kHz and the
// system audio at 44.1 kHz, both stereo float, espeak-ng speech with pauses) through
// TranscriptionEngine::transcribeFile, beside the floor: the same two files read by libsndfile, mixed down
// and resampled by libsoxr and fed to ps_process_raw in one loop, with the utterances cut where the
// decoder hears speech end. Both keep a loaded decoder between runs. The summary prints the ratio; each
// side reports its real-time factor (seconds of work per second of audio, both tracks counted).
#include "bench/support/audio_fixtures.h"
#include "bench/support/bench_support.h"
#include "host/transcription/audio_path_convention.h"
#include "host/transcription/recordings_folder.h"
#include "host/transcription/speech_recognizer.h"
#include "host/transcription/transcription_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <err.h>
#include <pocketsphinx.h>
#include <sndfile.h>
#include <soxr.h>

using namespace orvel;

namespace {

constexpr double recordingSeconds = 300.0;

struct Recording {
    QTemporaryDir data;
    QString mic;
    QString system;
};

Recording& recording() {
    static Recording made = [] {
        Recording recording;
        qputenv("XDG_DATA_HOME", QFile::encodeName(recording.data.path()));
        const QDir recordings(host::recordingsDirectory());
        recording.mic = recordings.filePath(QStringLiteral("meeting.caf"));
        recording.system = host::AudioPathConvention::systemAudioPath(recording.mic);
        const QDir scratch(recording.data.path());
        const QStringList stereoFloat{"-c", "2", "-e", "floating-point", "-b", "32"};
        bench::renderSpokenTrack(scratch, QStringLiteral("mine"), bench::myLines(), 1.0,
                                 QStringList{"-r", "48000"} + stereoFloat, recording.mic, recordingSeconds);
        bench::renderSpokenTrack(scratch, QStringLiteral("theirs"), bench::theirLines(), 4.0,
                                 QStringList{"-r", "44100"} + stereoFloat, recording.system,
                                 recordingSeconds);
        return recording;
    }();
    return made;
}

QString modelFile(const char* name) {
    return QDir(host::installedSpeechModelDirectory())
        .filePath(QStringLiteral("en-us/") + QLatin1String(name));
}

// The floor's decoder, loaded once like the engine's pooled one.
ps_decoder_t* floorDecoder() {
    static ps_decoder_t* decoder = [] {
        err_set_logfp(nullptr);
        const QByteArray hmm = QFile::encodeName(modelFile("en-us"));
        const QByteArray lm = QFile::encodeName(modelFile("en-us.lm.bin"));
        const QByteArray dict = QFile::encodeName(modelFile("cmudict-en-us.dict"));
        cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm",
                                       lm.constData(), "-dict", dict.constData(), nullptr);
        return ps_init(config);
    }();
    return decoder;
}

// One file, the plainest way: read, mix down, resample to 16 kHz int16, decode, cut utterances.
size_t decodeFloor(const QString& path) {
    ps_decoder_t* decoder = floorDecoder();
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_INT16_I);
    soxr_t resampler = soxr_create(info.samplerate, 16000, 1, nullptr, &io, nullptr, nullptr);
    constexpr sf_count_t blockFrames = 8192;
    std::vector<float> block(size_t(blockFrames) * size_t(info.channels));
    std::vector<float> mono(blockFrames);
    std::vector<short> samples(blockFrames);
    size_t words = 0;
    const auto endUtterance = [&] {
        ps_end_utt(decoder);
        for (ps_seg_t* segment = ps_seg_iter(decoder); segment; segment = ps_seg_next(segment))
            ++words;
    };
    ps_start_stream(decoder);
    ps_start_utt(decoder);
    bool speaking = false;
    sf_count_t read = 0;
    while ((read = sf_readf_float(file, block.data(), blockFrames)) > 0) {
        // Both tracks are stereo.
        for (sf_count_t frame = 0; frame < read; ++frame)
            mono[size_t(frame)] = (block[size_t(frame) * 2] + block[size_t(frame) * 2 + 1]) / 2.0f;
        size_t made = 0;
        soxr_process(resampler, mono.data(), size_t(read), nullptr, samples.data(), samples.size(), &made);
        ps_process_raw(decoder, samples.data(), made, FALSE, FALSE);
        const bool inSpeech = ps_get_in_speech(decoder);
        if (inSpeech) speaking = true;
        if (!inSpeech && speaking) {
            endUtterance();
            ps_start_utt(decoder);
            speaking = false;
        }
    }
    endUtterance();
    soxr_delete(resampler);
    sf_close(file);
    return words;
}

void reportRealTime(benchmark::State& state, std::chrono::steady_clock::duration spent) {
    const double seconds = std::chrono::duration<double>(spent).count() / double(state.iterations());
    state.counters["realtime_factor"] = seconds / (2 * recordingSeconds);
}

void BM_TranscribeFile(benchmark::State& state) {
    Recording& made = recording();
    host::TranscriptionEngine engine(host::pocketSphinxRecognizer(host::installedSpeechModelDirectory()),
                                     QDBusConnection(QStringLiteral("none")),
                                     QDBusConnection(QStringLiteral("none")));
    // Loads the engine's decoder before the clock starts, as the floor's is.
    bench::wait(engine.transcribeFile(made.mic, QStringLiteral("en-US")));
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QString transcript = bench::wait(engine.transcribeFile(made.mic, QStringLiteral("en-US")));
        spent += std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(transcript);
    }
    reportRealTime(state, spent);
}
BENCHMARK(BM_TranscribeFile)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_SphinxFloor(benchmark::State& state) {
    Recording& made = recording();
    floorDecoder();
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(decodeFloor(made.mic) + decodeFloor(made.system));
        spent += std::chrono::steady_clock::now() - start;
    }
    reportRealTime(state, spent);
}
BENCHMARK(BM_SphinxFloor)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Halvenor"));
    return bench::runWithRatios(
        argc, argv,
        {{"five-minute two-track retranscription", "BM_TranscribeFile/iterations:1/real_time",
          "BM_SphinxFloor/iterations:1/real_time",
          "transcribeFile / libsndfile, libsoxr, ps_process_raw loop"}},
        [] { recording(); });
}
