#pragma once

#include "host/transcription/audio_capture.h"

#include <QString>
#include <memory>

struct sf_private_tag;

namespace orvel::host {

// One track of a recording being written: a Core Audio Format file of linear PCM in its source's rate,
// channels and sample type, interleaved, buffers in arrival order. Unsigned 8-bit samples, which the format
// cannot hold, are widened to 16-bit. The file is its owner's alone (0600, never through a symbolic link),
// and its header is brought up to date at least once per second of audio, so a recording cut short by a
// crash still opens with all but its last second.
class CaptureFile {
public:
    // Creates (or empties) the file. Throws TranscriptionError "audioError" when it cannot.
    static std::unique_ptr<CaptureFile> create(const QString& path, const AudioFormat& format);
    ~CaptureFile();
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    // Appends the buffer, which must be in the file's format. Throws TranscriptionError "audioError".
    void write(const PcmBuffer& buffer);

    const AudioFormat& format() const { return format_; }
    qint64 framesWritten() const { return written_; }

private:
    CaptureFile(sf_private_tag* file, const AudioFormat& format);

    sf_private_tag* file_;
    AudioFormat format_;
    qint64 written_ = 0;
    qint64 sinceHeader_ = 0;
};

} // namespace orvel::host
