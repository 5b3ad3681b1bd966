#include "host/transcription/buffer_converter.h"

#include "host/transcription/transcription_error.h"
#include "host/transcription/transcription_log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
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

// Appends the samples in the given type.
void appendFromFloat(const float* samples, size_t count, SampleType type, QByteArray& out) {
    const qsizetype start = out.size();
    out.resize(start + qsizetype(count) * bytesPerSample(type));
    char* bytes = out.data() + start;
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
}

// The resampler's own form of a sample type, where it has one.
std::optional<soxr_datatype_t> soxrTypeOf(SampleType type) {
    switch (type) {
    case SampleType::Int16:
        return SOXR_INT16_I;
    case SampleType::Int32:
        return SOXR_INT32_I;
    case SampleType::Float32:
        return SOXR_FLOAT32_I;
    case SampleType::UInt8:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

struct BufferConverter::Resampler {
    AudioFormat input;
    AudioFormat target;
    soxr* handle = nullptr; // none when only the channels or the sample type change
    // The resampler reads the buffer's own samples (no mix-down, a type it knows), and writes the
    // target's, so most buffers are neither widened to floats nor narrowed back here.
    bool readsInput = false;
    bool writesTarget = false;
    std::vector<float> samples;
    std::vector<float> output;
    std::vector<char> aligned;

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
    PcmBuffer converted{target, {}};
    convertAppending(buffer, target, converted.data);
    return converted;
}

void BufferConverter::convert(const PcmBuffer& buffer, const AudioFormat& target, QByteArray& out) {
    if (buffer.format == target) {
        out = buffer.data;
        return;
    }
    // A buffer the recognizer still holds is let go, not copied.
    if (!out.isDetached()) out = QByteArray();
    out.resize(0);
    convertAppending(buffer, target, out);
}

void BufferConverter::convertAppending(const PcmBuffer& buffer, const AudioFormat& target, QByteArray& out) {
    if (buffer.format == target) {
        out.append(buffer.data);
        return;
    }
    const int outChannels = target.channels;
    if (!buffer.format.isValid() || !target.isValid() ||
        (outChannels != 1 && outChannels != buffer.format.channels))
        throw conversionError(QStringLiteral("Audio could not be converted for transcription."));

    if (!resampler_ || resampler_->input != buffer.format || resampler_->target != target) {
        auto built = std::make_unique<Resampler>();
        built->input = buffer.format;
        built->target = target;
        if (buffer.format.sampleRate != target.sampleRate) {
            const std::optional<soxr_datatype_t> inType =
                outChannels == buffer.format.channels ? soxrTypeOf(buffer.format.sampleType) : std::nullopt;
            const std::optional<soxr_datatype_t> outType = soxrTypeOf(target.sampleType);
            built->readsInput = inType.has_value();
            built->writesTarget = outType.has_value();
            soxr_io_spec_t io =
                soxr_io_spec(inType.value_or(SOXR_FLOAT32_I), outType.value_or(SOXR_FLOAT32_I));
            // Rounded as the float path rounds: the same audio gives the same samples.
            io.flags |= SOXR_NO_DITHER;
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
    const void* in = nullptr;
    size_t inFrames = 0;
    if (r.readsInput) {
        in = buffer.data.constData();
        inFrames = size_t(buffer.frames());
        const size_t bytes = inFrames * size_t(buffer.format.bytesPerFrame());
        if (reinterpret_cast<std::uintptr_t>(in) % bytesPerSample(buffer.format.sampleType) != 0) {
            r.aligned.assign(buffer.data.constData(), buffer.data.constData() + bytes);
            in = r.aligned.data();
        }
    } else {
        toFloat(buffer, r.samples);
        if (outChannels == 1) mixDown(r.samples, buffer.format.channels);
        in = r.samples.data();
        inFrames = r.samples.size() / size_t(outChannels);
    }
    if (!r.handle) {
        appendFromFloat(r.samples.data(), inFrames * size_t(outChannels), target.sampleType, out);
        return;
    }

    const qint64 capacity = outputCapacity(target.sampleRate, buffer.format.sampleRate, qint64(inFrames));
    const qsizetype start = out.size();
    void* into = nullptr;
    try {
        if (r.writesTarget) {
            out.resize(start + qsizetype(capacity) * target.bytesPerFrame());
            into = out.data() + start;
        } else {
            r.output.resize(size_t(capacity) * size_t(outChannels));
            into = r.output.data();
        }
    } catch (const std::bad_alloc&) {
        out.resize(start);
        throw conversionError(QStringLiteral("Audio buffer allocation failed."));
    }
    size_t made = 0;
    if (const soxr_error_t error =
            soxr_process(r.handle, in, inFrames, nullptr, into, size_t(capacity), &made)) {
        out.resize(start);
        throw conversionError(QStringLiteral("Audio conversion failed: %1").arg(QString::fromUtf8(error)));
    }
    if (r.writesTarget)
        out.resize(start + qsizetype(made) * target.bytesPerFrame());
    else
        appendFromFloat(r.output.data(), made * size_t(outChannels), target.sampleType, out);
}

} // namespace orvel::host
