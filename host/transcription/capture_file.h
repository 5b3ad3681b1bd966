#pragma once

#include "host/transcription/audio_capture.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <span>
#include <vector>

struct sf_private_tag;

namespace orvel::host {

// One track of a recording being written: a Core Audio Format file of linear PCM in its source's rate,
// channels and sample type, interleaved, buffers in arrival order. Unsigned 8-bit samples, which the format
// cannot hold, are widened to 16-bit. The file is its owner's alone (0600, never through a symbolic link),
// and its header is brought up to date every three quarters of a second of audio, so a recording cut short
// by a crash still opens with all but its last second, counting what its owner had not yet written.
// Samples go to the file already in its byte order, one write per batch: libsndfile's own conversion
// writes a few kilobytes at a time, each ending mid-page, which the kernel answers by zeroing the rest of
// the page.
class CaptureFile {
public:
    // The header is brought up to date whenever this much audio was written since it last was.
    static constexpr double headerSeconds = 0.75;

    // Creates (or empties) the file. Throws TranscriptionError "audioError" when it cannot.
    static std::unique_ptr<CaptureFile> create(const QString& path, const AudioFormat& format);
    ~CaptureFile();
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    // Appends the buffer, which must be in the file's format. Throws TranscriptionError "audioError".
    void write(const PcmBuffer& buffer);

    // What a batch write did: for each buffer, whether it is in the file whole, and why one is not.
    struct Written {
        std::vector<bool> whole;
        QString error;
    };
    // Appends the buffers in order with one write. A buffer in another format is left out; when the write
    // falls short, the buffers past what reached the file are not in it.
    void write(std::span<const PcmBuffer> buffers, Written& written);

    const AudioFormat& format() const { return format_; }
    qint64 framesWritten() const { return written_; }

private:
    CaptureFile(sf_private_tag* file, const AudioFormat& format);

    sf_private_tag* file_;
    AudioFormat format_;
    qint64 written_ = 0;
    qint64 sinceHeader_ = 0;
    bool swapped_ = false; // the file's byte order is not this machine's
    QByteArray staged_;    // the samples of the batch being written, kept for the next one
};

} // namespace orvel::host
