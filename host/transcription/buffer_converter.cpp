#include "host/transcription/buffer_converter.h"

#include "host/transcription/transcription_error.h"
#include "host/transcription/transcription_log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <soxr.h>
#include <vector>

namespace orvel::host {

namespace {

TranscriptionError conversionError(const QString& message) {
    return TranscriptionError(transcription_errors::audioError.toString(), message);
}

// Interleaved samples of any type as floats in [-1, 1).
void toFloat(const PcmBuffer& buffer, std::vector<float>& out) {
    const qint64 samples = buffer.frames() * buffer.format.channels;
    out.resize(size_t(samples));
    const char* bytes = buffer.data.constData();
    switch (buffer.format.sampleType) {
    case SampleType::UInt8:
        for (qint64 i = 0; i < samples; ++i)
            out[size_t(i)] = (float(quint8(bytes[i])) - 128.0f) / 128.0f;
        break;
    case SampleType::Int16:
        for (qint64 i = 0; i < samples; ++i) {
            qint16 sample;
            std::memcpy(&sample, bytes + i * 2, 2);
            out[size_t(i)] = float(sample) / 32768.0f;
        }
        break;
    case SampleType::Int32:
        for (qint64 i = 0; i < samples; ++i) {
            qint32 sample;
            std::memcpy(&sample, bytes + i * 4, 4);
            out[size_t(i)] = float(double(sample) / 2147483648.0);
        }
        break;
    case SampleType::Float32:
        std::memcpy(out.data(), bytes, size_t(samples) * sizeof(float));
        break;
    }
}

void mixDown(std::vector<float>& samples, int channels) {
    if (channels <= 1) return;
    const size_t frames = samples.size() / size_t(channels);
    for (size_t frame = 0; frame < frames; ++frame) {
        float sum = 0.0f;
        for (int channel = 0; channel < channels; ++channel)
            sum += samples[frame * size_t(channels) + size_t(channel)];
        samples[frame] = sum / float(channels);
    }
    samples.resize(frames);
}

QByteArray fromFloat(const float* samples, size_t count, SampleType type) {
    QByteArray out(qsizetype(count) * bytesPerSample(type), Qt::Uninitialized);
    char* bytes = out.data();
    for (size_t i = 0; i < count; ++i) {
        const double value = std::clamp(double(samples[i]), -1.0, 1.0);
        switch (type) {
        case SampleType::UInt8:
            bytes[i] = char(quint8(std::lround(std::min(value * 128.0 + 128.0, 255.0))));
            break;
        case SampleType::Int16: {
            const auto sample = qint16(std::lround(std::min(value * 32768.0, 32767.0)));
            std::memcpy(bytes + i * 2, &sample, 2);
            break;
        }
        case SampleType::Int32: {
            const auto sample = qint32(std::llround(std::min(value * 2147483648.0, 2147483647.0)));
            std::memcpy(bytes + i * 4, &sample, 4);
            break;
        }
        case SampleType::Float32: {
            const float sample = samples[i];
            std::memcpy(bytes + i * 4, &sample, 4);
            break;
        }
        }
    }
    return out;
}

} // namespace

struct BufferConverter::Resampler {
    AudioFormat input;
    AudioFormat target;
    soxr* handle = nullptr; // none when only the channels or the sample type change
    std::vector<float> samples;
    std::vector<float> output;

    ~Resampler() {
        if (handle) soxr_delete(handle);
    }
};

BufferConverter::BufferConverter() = default;
BufferConverter::~BufferConverter() = default;

qint64 BufferConverter::outputCapacity(double targetRate, double sourceRate, qint64 frames) {
    if (!(sourceRate > 0)) return 1;
    return std::max<qint64>(1, qint64(std::ceil(targetRate / sourceRate * double(frames))) + 1);
}

PcmBuffer BufferConverter::convert(const PcmBuffer& buffer, const AudioFormat& target) {
    if (buffer.format == target) return buffer;
    const int outChannels = target.channels;
    if (!buffer.format.isValid() || !target.isValid() ||
        (outChannels != 1 && outChannels != buffer.format.channels))
        throw conversionError(QStringLiteral("Audio could not be converted for transcription."));

    if (!resampler_ || resampler_->input != buffer.format || resampler_->target != target) {
        auto built = std::make_unique<Resampler>();
        built->input = buffer.format;
        built->target = target;
        if (buffer.format.sampleRate != target.sampleRate) {
            const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
            soxr_error_t error = nullptr;
            built->handle = soxr_create(buffer.format.sampleRate, target.sampleRate, unsigned(outChannels),
                                        &error, &io, nullptr, nullptr);
            if (error || !built->handle) {
                qCCritical(TranscriptionLog::log)
                    << "No resampler from" << buffer.format.sampleRate << "Hz:" << (error ? error : "");
                throw conversionError(QStringLiteral("Audio could not be converted for transcription."));
            }
        }
        resampler_ = std::move(built);
        ++built_;
    }

    Resampler& r = *resampler_;
    toFloat(buffer, r.samples);
    if (outChannels == 1) mixDown(r.samples, buffer.format.channels);
    const size_t inFrames = r.samples.size() / size_t(outChannels);
    const float* out = r.samples.data();
    size_t outFrames = inFrames;
    if (r.handle) {
        const qint64 capacity = outputCapacity(target.sampleRate, buffer.format.sampleRate, qint64(inFrames));
        try {
            r.output.resize(size_t(capacity) * size_t(outChannels));
        } catch (const std::bad_alloc&) {
            throw conversionError(QStringLiteral("Audio buffer allocation failed."));
        }
        size_t made = 0;
        if (const soxr_error_t error = soxr_process(r.handle, r.samples.data(), inFrames, nullptr,
                                                    r.output.data(), size_t(capacity), &made))
            throw conversionError(
                QStringLiteral("Audio conversion failed: %1").arg(QString::fromUtf8(error)));
        out = r.output.data();
        outFrames = made;
    }
    return PcmBuffer{target, fromFloat(out, outFrames * size_t(outChannels), target.sampleType)};
}

} // namespace orvel::host
