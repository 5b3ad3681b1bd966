#pragma once

// PocketSphinx underneath the recognizer seam, on the thread that decodes: decoders loaded once and lent
// out, and one decoding of a file or stream from source audio to results.

#include "host/transcription/speech_recognizer.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct ps_decoder_s;
struct cmd_ln_s;
struct soxr;

namespace orvel::host::sphinx {

// The en-US model's three parts inside a model directory.
struct ModelFiles {
    QString acousticModel;
    QString languageModel;
    QString dictionary;

    static ModelFiles in(const QString& modelDirectory);
    bool installed() const;
};

struct Decoder;
struct DecoderRelease {
    std::weak_ptr<class DecoderPool> pool;
    void operator()(Decoder* decoder) const;
};
using DecoderLease = std::unique_ptr<Decoder, DecoderRelease>;

// Loading the model takes a second or more, so decoders are kept and lent out, one decoding at a time
// each. Thread-safe.
class DecoderPool : public std::enable_shared_from_this<DecoderPool> {
public:
    explicit DecoderPool(ModelFiles files);
    ~DecoderPool();
    // A decoder of its own for one decoding; null when the model cannot be loaded.
    DecoderLease acquire();

private:
    friend struct DecoderRelease;
    void giveBack(Decoder* decoder);

    ModelFiles files_;
    std::mutex mutex_;
    std::vector<Decoder*> idle_;
};

// One decoding: source frames in, results out. Mixes down to mono, resamples to the model's 16 kHz and
// splits speech into utterances where the decoder hears it end; each utterance's end gives a final
// result, and with partials on, each fed buffer during an utterance whose hypothesis changed gives one.
class Decoding {
public:
    using Emit = std::function<void(RecognitionResult)>;

    Decoding(DecoderLease decoder, const AudioFormat& format, bool partials, Emit onResult);
    ~Decoding();
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;

    // Interleaved float frames in the source's rate and channel count.
    void feed(const float* frames, size_t count);
    // Interleaved frames in the source format.
    void feedRaw(const char* bytes, size_t count);
    void finish();

private:
    void process(const short* samples, size_t count);
    void endUtterance();

    DecoderLease decoder_;
    AudioFormat format_;
    bool partials_;
    Emit emit_;
    soxr* resampler_ = nullptr;
    std::vector<float> mono_;
    std::vector<short> resampled_;
    bool utteranceOpen_ = false;
    bool inUtterance_ = false;
    QString lastPartial_;
};

} // namespace orvel::host::sphinx
