#pragma once

#include "host/transcription/audio_capture.h"

#include <memory>

struct soxr;

namespace orvel::host {

// Turns microphone buffers into the recognizer's format: channels mixed down and the rate changed by one
// streaming resampler, kept while the input format stays, so the audio joins up across buffers.
class BufferConverter {
public:
    BufferConverter();
    ~BufferConverter();
    BufferConverter(const BufferConverter&) = delete;
    BufferConverter& operator=(const BufferConverter&) = delete;

    // The buffer in the target format (the same buffer when it is in it already). The target has one
    // channel or the source's count. Throws TranscriptionError "audioError".
    PcmBuffer convert(const PcmBuffer& buffer, const AudioFormat& target);
    // The same, into `out`, whose memory is reused from call to call unless someone else still holds it.
    void convert(const PcmBuffer& buffer, const AudioFormat& target, QByteArray& out);

    // Frames an output buffer has room for: the rate ratio times the input's frames, rounded up, plus
    // one, and at least one, so one conversion never needs a second buffer.
    static qint64 outputCapacity(double targetRate, double sourceRate, qint64 frames);

    // How many converters were built so far; a new one only when the input format changes.
    int convertersBuilt() const { return built_; }

private:
    // Appends the converted samples to `out`, which is left as it was when this throws.
    void convertAppending(const PcmBuffer& buffer, const AudioFormat& target, QByteArray& out);

    struct Resampler;
    std::unique_ptr<Resampler> resampler_;
    int built_ = 0;
};

} // namespace orvel::host
