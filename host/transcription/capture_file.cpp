#include "host/transcription/capture_file.h"

#include "host/transcription/transcription_error.h"

#include <QFile>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvel::host {

namespace {

TranscriptionError fileError(const QString& message) {
    return TranscriptionError(transcription_errors::audioError.toString(), message);
}

int subtypeOf(SampleType type) {
    switch (type) {
    case SampleType::UInt8:
    case SampleType::Int16:
        return SF_FORMAT_PCM_16;
    case SampleType::Int32:
        return SF_FORMAT_PCM_32;
    case SampleType::Float32:
        return SF_FORMAT_FLOAT;
    }
    return SF_FORMAT_FLOAT;
}

// Writes samples straight from the buffer when they are aligned for their type, else from a copy.
template <typename T>
sf_count_t writeFrames(SNDFILE* file, const char* bytes, sf_count_t frames, size_t samples,
                       sf_count_t (*write)(SNDFILE*, const T*, sf_count_t)) {
    if (reinterpret_cast<std::uintptr_t>(bytes) % alignof(T) == 0)
        return write(file, reinterpret_cast<const T*>(bytes), frames);
    std::vector<T> copy(samples);
    std::memcpy(copy.data(), bytes, samples * sizeof(T));
    return write(file, copy.data(), frames);
}

} // namespace

std::unique_ptr<CaptureFile> CaptureFile::create(const QString& path, const AudioFormat& format) {
    if (!format.isValid())
        throw fileError(
            QStringLiteral("The recording file could not be created: its audio format is unknown."));
    // Recordings hold what was said in meetings: nobody else reads them, and a link planted in the folder
    // does not redirect them.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw fileError(QStringLiteral("The recording file could not be created: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno))));
    ::fchmod(fd, S_IRUSR | S_IWUSR);

    SF_INFO info{};
    info.samplerate = int(std::lround(format.sampleRate));
    info.channels = format.channels;
    info.format = SF_FORMAT_CAF | subtypeOf(format.sampleType);
    SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!file) {
        const QString why = QString::fromUtf8(sf_strerror(nullptr));
        ::close(fd);
        throw fileError(QStringLiteral("The recording file could not be created: %1").arg(why));
    }
    return std::unique_ptr<CaptureFile>(new CaptureFile(file, format));
}

CaptureFile::CaptureFile(sf_private_tag* file, const AudioFormat& format) : file_(file), format_(format) {}

CaptureFile::~CaptureFile() {
    sf_close(file_);
}

void CaptureFile::write(const PcmBuffer& buffer) {
    if (!(buffer.format == format_))
        throw fileError(QStringLiteral("The audio does not match the recording file's format."));
    const sf_count_t frames = buffer.frames();
    if (frames == 0) return;
    const size_t samples = size_t(frames) * size_t(format_.channels);
    const char* bytes = buffer.data.constData();
    sf_count_t done = 0;
    switch (format_.sampleType) {
    case SampleType::UInt8: {
        std::vector<short> widened(samples);
        for (size_t i = 0; i < samples; ++i)
            widened[i] = short((int(quint8(bytes[i])) - 128) << 8);
        done = sf_writef_short(file_, widened.data(), frames);
        break;
    }
    case SampleType::Int16:
        done = writeFrames<short>(file_, bytes, frames, samples, &sf_writef_short);
        break;
    case SampleType::Int32:
        done = writeFrames<int>(file_, bytes, frames, samples, &sf_writef_int);
        break;
    case SampleType::Float32:
        done = writeFrames<float>(file_, bytes, frames, samples, &sf_writef_float);
        break;
    }
    written_ += done;
    sinceHeader_ += done;
    if (done != frames)
        throw fileError(QStringLiteral("The recording could not be written: %1")
                            .arg(QString::fromUtf8(sf_strerror(file_))));
    // Twice a second, so a file cut short by a crash lacks well under a second.
    if (double(sinceHeader_) * 2 >= format_.sampleRate) {
        sf_command(file_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
        sinceHeader_ = 0;
    }
}

} // namespace orvel::host
