#include "host/transcription/capture_file.h"

#include "host/transcription/transcription_error.h"

#include <QFile>
#include <QtEndian>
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

// Bytes per sample in the file: unsigned 8-bit is widened to 16-bit.
int fileSampleBytes(SampleType type) {
    return type == SampleType::UInt8 ? 2 : bytesPerSample(type);
}

// The samples in the file's byte order, at `out`. `swapped`: the file's order is not this machine's.
void stage(const PcmBuffer& buffer, bool swapped, char* out) {
    const char* in = buffer.data.constData();
    const qsizetype samples = buffer.frames() * buffer.format.channels;
    switch (buffer.format.sampleType) {
    case SampleType::UInt8:
        for (qsizetype i = 0; i < samples; ++i) {
            const auto widened = qint16((int(quint8(in[i])) - 128) << 8);
            std::memcpy(out + 2 * i, &widened, 2);
        }
        if (swapped) qbswap<2>(out, samples, out);
        return;
    case SampleType::Int16:
        if (swapped) {
            qbswap<2>(in, samples, out);
            return;
        }
        break;
    case SampleType::Int32:
    case SampleType::Float32:
        if (swapped) {
            qbswap<4>(in, samples, out);
            return;
        }
        break;
    }
    std::memcpy(out, in, size_t(samples) * size_t(bytesPerSample(buffer.format.sampleType)));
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

CaptureFile::CaptureFile(sf_private_tag* file, const AudioFormat& format)
    : file_(file), format_(format),
      swapped_(sf_command(file, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE) {}

CaptureFile::~CaptureFile() {
    sf_close(file_);
}

void CaptureFile::write(const PcmBuffer& buffer) {
    Written written;
    write(std::span(&buffer, 1), written);
    if (!written.whole.front()) throw fileError(written.error);
}

void CaptureFile::write(std::span<const PcmBuffer> buffers, Written& written) {
    written.whole.assign(buffers.size(), false);
    written.error.clear();
    const qsizetype frameBytes = qsizetype(fileSampleBytes(format_.sampleType)) * format_.channels;
    qsizetype total = 0;
    for (const PcmBuffer& buffer : buffers)
        if (buffer.format == format_) total += buffer.frames() * frameBytes;
    staged_.resize(total);
    qsizetype at = 0;
    for (size_t i = 0; i < buffers.size(); ++i) {
        const PcmBuffer& buffer = buffers[i];
        if (!(buffer.format == format_)) {
            written.error = QStringLiteral("The audio does not match the recording file's format.");
            continue;
        }
        stage(buffer, swapped_, staged_.data() + at);
        at += buffer.frames() * frameBytes;
    }
    const sf_count_t done = total > 0 ? sf_write_raw(file_, staged_.constData(), total) : 0;
    if (done != total)
        written.error = QStringLiteral("The recording could not be written: %1")
                            .arg(QString::fromUtf8(sf_strerror(file_)));
    // Which buffers made it whole, in order.
    qsizetype reached = 0;
    for (size_t i = 0; i < buffers.size(); ++i) {
        if (!(buffers[i].format == format_)) continue;
        reached += buffers[i].frames() * frameBytes;
        written.whole[i] = reached <= done;
    }
    const qint64 frames = qint64(done) / frameBytes;
    written_ += frames;
    sinceHeader_ += frames;
    if (double(sinceHeader_) >= headerSeconds * format_.sampleRate) {
        sf_command(file_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
        sinceHeader_ = 0;
    }
}

} // namespace orvel::host
