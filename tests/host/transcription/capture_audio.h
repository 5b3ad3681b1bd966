#pragma once

// Audio for recording tests: known samples made in code, tones that sox writes, recordings read back with
// libsndfile, and the transcription log's lines as they are written.

#include "host/transcription/audio_capture.h"
#include "tests/host/transcription/spoken_audio.h"

#include <QFile>
#include <QMutex>
#include <cmath>
#include <cstring>
#include <sndfile.h>
#include <sys/stat.h>
#include <vector>

namespace orvel::test {

// A buffer of the given samples (one value per channel per frame, in [-1, 1]) in the given format.
inline host::PcmBuffer pcmOf(const host::AudioFormat& format, const std::vector<double>& samples) {
    QByteArray data(qsizetype(samples.size()) * host::bytesPerSample(format.sampleType), Qt::Uninitialized);
    char* out = data.data();
    for (size_t i = 0; i < samples.size(); ++i) {
        const double value = samples[i];
        switch (format.sampleType) {
        case host::SampleType::UInt8:
            out[i] = char(quint8(std::lround(std::clamp(value * 128.0 + 128.0, 0.0, 255.0))));
            break;
        case host::SampleType::Int16: {
            const auto sample = qint16(std::lround(std::clamp(value * 32768.0, -32768.0, 32767.0)));
            std::memcpy(out + i * 2, &sample, 2);
            break;
        }
        case host::SampleType::Int32: {
            const auto sample =
                qint32(std::llround(std::clamp(value * 2147483648.0, -2147483648.0, 2147483647.0)));
            std::memcpy(out + i * 4, &sample, 4);
            break;
        }
        case host::SampleType::Float32: {
            const float sample = float(value);
            std::memcpy(out + i * 4, &sample, 4);
            break;
        }
        }
    }
    return {format, data};
}

// A ramp that never repeats within a buffer, so misplaced or reordered frames show.
inline std::vector<double> rampSamples(qint64 frames, int channels, qint64 from = 0) {
    std::vector<double> samples;
    for (qint64 frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel)
            samples.push_back(double((from + frame) % 200 - 100) / 128.0 + channel * 0.001);
    return samples;
}

// The permission bits of a file or folder (0600, 0700).
inline unsigned modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0u;
}

struct ReadBack {
    bool opened = false;
    int majorFormat = 0;
    int subtype = 0;
    int sampleRate = 0;
    int channels = 0;
    sf_count_t frames = 0;
    std::vector<double> samples; // interleaved, as libsndfile scales them
};

inline ReadBack readBack(const QString& path) {
    ReadBack result;
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) return result;
    result.opened = true;
    result.majorFormat = info.format & SF_FORMAT_TYPEMASK;
    result.subtype = info.format & SF_FORMAT_SUBMASK;
    result.sampleRate = info.samplerate;
    result.channels = info.channels;
    result.frames = info.frames;
    result.samples.resize(size_t(info.frames) * size_t(info.channels));
    sf_readf_double(file, result.samples.data(), info.frames);
    sf_close(file);
    return result;
}

// What sox writes: a sine of the given frequency and level (dBFS) or, at frequency 0, digital silence.
inline bool renderTone(const QString& path, const host::AudioFormat& format, double seconds, double hertz,
                       double gainDb = 0.0) {
    QStringList arguments{QStringLiteral("-R"), QStringLiteral("-n")};
    arguments << soxFormat(format) << path << QStringLiteral("synth") << QString::number(seconds);
    if (hertz > 0)
        arguments << QStringLiteral("sine") << QString::number(hertz) << QStringLiteral("gain")
                  << QString::number(gainDb);
    else
        arguments << QStringLiteral("sine") << QStringLiteral("0") << QStringLiteral("vol")
                  << QStringLiteral("0");
    return run(QStringLiteral(ORVEL_SOX), arguments);
}

// The transcription log while it lives: each line with its level.
class TranscriptionLogLines {
public:
    struct Line {
        QtMsgType type;
        QString text;
    };
    TranscriptionLogLines() {
        current() = this;
        previous_ = qInstallMessageHandler(&TranscriptionLogLines::collect);
    }
    ~TranscriptionLogLines() {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    std::vector<Line> lines() const {
        const QMutexLocker lock(&mutex_);
        return lines_;
    }
    bool has(QtMsgType type, const QString& text) const {
        for (const auto& line : lines())
            if (line.type == type && line.text == text) return true;
        return false;
    }
    QStringList texts() const {
        QStringList all;
        for (const auto& line : lines())
            all << line.text;
        return all;
    }

private:
    static TranscriptionLogLines*& current() {
        static TranscriptionLogLines* instance = nullptr;
        return instance;
    }
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        TranscriptionLogLines* self = current();
        if (!self || qstrcmp(context.category, "orvel.transcription") != 0) return;
        const QMutexLocker lock(&self->mutex_);
        self->lines_.push_back({type, text});
    }

    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    std::vector<Line> lines_;
};

} // namespace orvel::test
