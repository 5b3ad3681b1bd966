#pragma once

// The capture seam: where a recording's audio comes from. A source delivers buffers in its own format on a
// thread of its own (the microphone's capture thread, the sound server's loop, a file reader in tests), and
// does nothing else there: the recording takes them from a queue and writes, converts and measures them on
// the main thread.

#include "host/transcription/speech_recognizer.h"

#include <QByteArray>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace orvel::host {

// Interleaved frames in their source's format.
struct PcmBuffer {
    AudioFormat format;
    QByteArray data;

    qint64 frames() const {
        const int frameBytes = format.bytesPerFrame();
        return frameBytes > 0 ? data.size() / frameBytes : 0;
    }
};

// A source that could not start, with a sentence saying why.
class AudioSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AudioSource {
public:
    // Called on the source's own thread, one buffer at a time in order.
    using Deliver = std::function<void(PcmBuffer)>;

    virtual ~AudioSource() = default;
    // The format its buffers come in; a source may know it only once started.
    virtual std::optional<AudioFormat> format() const = 0;
    // Begins delivering. Throws AudioSourceError or TranscriptionError when it cannot.
    virtual void start(Deliver deliver) = 0;
    // Nothing is delivered once this returns. Harmless when never started, and more than once.
    virtual void stop() = 0;
};

using AudioSourceFactory = std::function<std::unique_ptr<AudioSource>()>;

// Buffers handed from a source's thread to the main thread, in arrival order and without bound, so a busy
// main thread loses no audio. The main thread takes them on a cadence of its own: waking it for each
// buffer costs more than the buffer's own work.
class CaptureQueue {
public:
    // Any thread.
    void append(PcmBuffer buffer);
    // The buffers queued so far, oldest first.
    std::deque<PcmBuffer> takeAll();

private:
    std::mutex mutex_;
    std::deque<PcmBuffer> buffers_;
};

} // namespace orvel::host
