#pragma once

// The capture seam: where a recording's audio comes from. A source delivers buffers in its own format on a
// thread of its own (the microphone's capture thread, the sound server's loop, a file reader in tests), and
// does nothing else there: the recording takes them from a queue and writes, converts and measures them on
// the main thread.

#include "host/transcription/speech_recognizer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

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
    // Called on the source's own thread, one buffer at a time in order. The samples are copied before it
    // returns, so a source may hand over its own memory (a device's fragment, a slice of what it read).
    using Deliver = std::function<void(const AudioFormat& format, QByteArrayView samples)>;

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
// buffer costs more than the buffer's own work. Buffers it has finished with come back to be filled again,
// so a recording reuses a handful of buffers instead of allocating one for each.
class CaptureQueue {
public:
    // Any thread: a copy of the samples joins the queue.
    void append(const AudioFormat& format, QByteArrayView samples);
    // The buffers queued so far, oldest first, replacing what `into` held.
    void takeAll(std::vector<PcmBuffer>& into);
    // Buffers whose samples are no longer needed, for later appends to fill; `done` is left empty. One the
    // recognizer still holds is left to it (it is shared, so filling it would copy it first).
    void recycle(std::vector<PcmBuffer>& done);

private:
    // More than a busy second's worth is let go.
    static constexpr size_t maxSpare = 64;

    std::mutex mutex_;
    std::vector<PcmBuffer> buffers_;
    std::vector<QByteArray> spare_;
};

} // namespace orvel::host
