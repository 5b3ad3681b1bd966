#include "host/transcription/sphinx_decoder.h"

#include "host/transcription/transcription_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cmn.h>
#include <cstring>
#include <err.h>
#include <feat.h>
#include <pocketsphinx.h>
#include <soxr.h>

namespace orvel::host::sphinx {

namespace {

constexpr double modelRate = 16000.0;
// The decoder counts 100 frames a second.
constexpr double framesPerSecond = 100.0;
// Source frames converted per step, so long buffers need no large scratch space.
constexpr size_t stepFrames = 4096;

// Silence, breath and noise markers ("<s>", "<sil>", "[NOISE]") are no words of the transcript.
bool isFiller(const char* word) {
    return word == nullptr || word[0] == '<' || word[0] == '[' || word[0] == '+';
}

// "read(2)" is the dictionary's second pronunciation of "read".
QString spokenWord(const char* word) {
    QString text = QString::fromUtf8(word);
    if (text.endsWith(QLatin1Char(')'))) {
        const qsizetype open = text.lastIndexOf(QLatin1Char('('));
        if (open > 0) text.truncate(open);
    }
    return text;
}

} // namespace

ModelFiles ModelFiles::in(const QString& modelDirectory) {
    const QDir folder(QDir(modelDirectory).filePath(QStringLiteral("en-us")));
    return {folder.filePath(QStringLiteral("en-us")), folder.filePath(QStringLiteral("en-us.lm.bin")),
            folder.filePath(QStringLiteral("cmudict-en-us.dict"))};
}

bool ModelFiles::installed() const {
    return QFileInfo(acousticModel).isDir() && QFileInfo(languageModel).isFile() &&
           QFileInfo(dictionary).isFile();
}

struct Decoder {
    cmd_ln_t* config = nullptr;
    ps_decoder_t* decoder = nullptr;
    // The cepstral mean the model starts from. The decoder adapts it to what it hears; each decoding
    // starts again from here, so a recording is heard the same whatever the decoder heard before.
    std::vector<mfcc_t> initialMean;

    void restart() {
        ps_start_stream(decoder);
        cmn_t* mean = ps_get_feat(decoder)->cmn_struct;
        if (mean && !initialMean.empty()) cmn_live_set(mean, initialMean.data());
    }

    ~Decoder() {
        if (decoder) ps_free(decoder);
        if (config) cmd_ln_free_r(config);
    }
};

void DecoderRelease::operator()(Decoder* decoder) const {
    if (const auto owner = pool.lock())
        owner->giveBack(decoder);
    else
        delete decoder;
}

DecoderPool::DecoderPool(ModelFiles files) : files_(std::move(files)) {}

DecoderPool::~DecoderPool() {
    for (Decoder* decoder : idle_)
        delete decoder;
}

DecoderLease DecoderPool::acquire() {
    {
        const std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            Decoder* decoder = idle_.back();
            idle_.pop_back();
            return DecoderLease(decoder, DecoderRelease{weak_from_this()});
        }
    }
    // PocketSphinx writes its progress to stderr unless told not to; our log says what matters.
    static std::once_flag quiet;
    std::call_once(quiet, [] { err_set_logfp(nullptr); });

    const QByteArray hmm = QFile::encodeName(files_.acousticModel);
    const QByteArray lm = QFile::encodeName(files_.languageModel);
    const QByteArray dict = QFile::encodeName(files_.dictionary);
    auto decoder = std::make_unique<Decoder>();
    decoder->config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(),
                                  "-dict", dict.constData(), nullptr);
    if (decoder->config) decoder->decoder = ps_init(decoder->config);
    if (!decoder->decoder) {
        qCCritical(TranscriptionLog::log)
            << "The speech model could not be loaded from" << files_.acousticModel;
        return DecoderLease(nullptr, DecoderRelease{});
    }
    if (cmn_t* mean = ps_get_feat(decoder->decoder)->cmn_struct) {
        decoder->initialMean.resize(size_t(mean->veclen));
        cmn_live_get(mean, decoder->initialMean.data());
    }
    return DecoderLease(decoder.release(), DecoderRelease{weak_from_this()});
}

void DecoderPool::giveBack(Decoder* decoder) {
    const std::lock_guard lock(mutex_);
    idle_.push_back(decoder);
}

Decoding::Decoding(DecoderLease decoder, const AudioFormat& format, bool partials, Emit onResult)
    : decoder_(std::move(decoder)), format_(format), partials_(partials), emit_(std::move(onResult)) {
    if (format_.sampleRate != modelRate) {
        soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_INT16_I);
        // Undithered: soxr seeds its dither from the clock, so the same audio would be heard differently
        // from run to run.
        io.flags |= SOXR_NO_DITHER;
        soxr_error_t error = nullptr;
        resampler_ = soxr_create(format_.sampleRate, modelRate, 1, &error, &io, nullptr, nullptr);
        if (error) {
            qCCritical(TranscriptionLog::log) << "No resampler from" << format_.sampleRate << "Hz:" << error;
            resampler_ = nullptr;
        }
    }
    // Times of a decoding count from its own start.
    decoder_->restart();
    utteranceOpen_ = ps_start_utt(decoder_->decoder) == 0;
}

Decoding::~Decoding() {
    // A decoding dropped midway leaves its decoder ready for the next one.
    if (utteranceOpen_) ps_end_utt(decoder_->decoder);
    if (resampler_) soxr_delete(resampler_);
}

void Decoding::feedRaw(const char* bytes, size_t count) {
    if (format_.sampleType == SampleType::Float32) {
        // The buffer's alignment is not promised, so the samples are copied out.
        std::vector<float> frames(count * size_t(format_.channels));
        std::memcpy(frames.data(), bytes, frames.size() * sizeof(float));
        feed(frames.data(), count);
        return;
    }
    std::vector<float> frames(count * size_t(format_.channels));
    for (size_t i = 0; i < frames.size(); ++i) {
        short sample;
        std::memcpy(&sample, bytes + i * sizeof(short), sizeof(short));
        frames[i] = float(sample) / 32768.0f;
    }
    feed(frames.data(), count);
}

void Decoding::feed(const float* frames, size_t count) {
    const size_t channels = size_t(std::max(format_.channels, 1));
    for (size_t offset = 0; offset < count; offset += stepFrames) {
        const size_t step = std::min(stepFrames, count - offset);
        mono_.resize(step);
        const float* source = frames + offset * channels;
        for (size_t frame = 0; frame < step; ++frame) {
            float sum = 0.0f;
            for (size_t channel = 0; channel < channels; ++channel)
                sum += source[frame * channels + channel];
            mono_[frame] = sum / float(channels);
        }
        if (!resampler_) {
            resampled_.resize(step);
            for (size_t i = 0; i < step; ++i)
                resampled_[i] = short(std::lround(std::clamp(mono_[i] * 32768.0f, -32768.0f, 32767.0f)));
            process(resampled_.data(), step);
            continue;
        }
        resampled_.resize(size_t(std::ceil(double(step) * modelRate / format_.sampleRate)) + 64);
        size_t made = 0;
        soxr_process(resampler_, mono_.data(), step, nullptr, resampled_.data(), resampled_.size(), &made);
        process(resampled_.data(), made);
    }
}

void Decoding::finish() {
    if (resampler_) {
        // What the resampler still holds of the end.
        resampled_.resize(4096);
        size_t made = 0;
        do {
            made = 0;
            soxr_process(resampler_, nullptr, 0, nullptr, resampled_.data(), resampled_.size(), &made);
            process(resampled_.data(), made);
        } while (made > 0);
    }
    endUtterance();
}

void Decoding::process(const short* samples, size_t count) {
    if (count == 0 || !utteranceOpen_) return;
    ps_decoder_t* decoder = decoder_->decoder;
    ps_process_raw(decoder, samples, count, FALSE, FALSE);
    const bool speaking = ps_get_in_speech(decoder);
    if (speaking && !inUtterance_) inUtterance_ = true;
    if (!speaking && inUtterance_) {
        endUtterance();
        utteranceOpen_ = ps_start_utt(decoder) == 0;
        return;
    }
    if (partials_ && inUtterance_) {
        const char* hypothesis = ps_get_hyp(decoder, nullptr);
        const QString text = hypothesis ? QString::fromUtf8(hypothesis) : QString();
        if (text != lastPartial_) {
            lastPartial_ = text;
            emit_({text, {}, false});
        }
    }
}

void Decoding::endUtterance() {
    if (!utteranceOpen_) return;
    ps_decoder_t* decoder = decoder_->decoder;
    ps_end_utt(decoder);
    utteranceOpen_ = false;
    inUtterance_ = false;
    lastPartial_.clear();
    RecognitionResult result;
    result.isFinal = true;
    QStringList words;
    for (ps_seg_t* segment = ps_seg_iter(decoder); segment; segment = ps_seg_next(segment)) {
        const char* word = ps_seg_word(segment);
        if (isFiller(word)) continue;
        int first = 0;
        int last = 0;
        ps_seg_frames(segment, &first, &last);
        const QString text = spokenWord(word);
        words << text;
        result.words.push_back({text, first / framesPerSecond, (last + 1) / framesPerSecond});
    }
    if (words.isEmpty()) return;
    result.text = words.join(QLatin1Char(' '));
    emit_(std::move(result));
}

} // namespace orvel::host::sphinx
