#include "host/transcription/microphone_source.h"

#include "host/transcription/transcription_log.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>
#include <QThread>
#include <algorithm>

namespace orvel::host {

namespace {

constexpr qint64 bufferFrames = 4096;

std::optional<SampleType> sampleTypeOf(QAudioFormat::SampleFormat format) {
    switch (format) {
    case QAudioFormat::UInt8:
        return SampleType::UInt8;
    case QAudioFormat::Int16:
        return SampleType::Int16;
    case QAudioFormat::Int32:
        return SampleType::Int32;
    case QAudioFormat::Float:
        return SampleType::Float32;
    default:
        return std::nullopt;
    }
}

QString reasonOf(QAudio::Error error) {
    switch (error) {
    case QAudio::OpenError:
        return QStringLiteral("the input device could not be opened.");
    case QAudio::IOError:
        return QStringLiteral("the input device could not be read.");
    case QAudio::FatalError:
        return QStringLiteral("the input device is not available.");
    default:
        return QStringLiteral("the input device did not start.");
    }
}

class QtMicrophone final : public AudioSource {
public:
    QtMicrophone() : device_(QMediaDevices::defaultAudioInput()) {
        if (device_.isNull()) return;
        const QAudioFormat preferred = device_.preferredFormat();
        const auto type = sampleTypeOf(preferred.sampleFormat());
        if (!type || preferred.sampleRate() <= 0 || preferred.channelCount() <= 0) return;
        qFormat_ = preferred;
        format_ = AudioFormat{double(preferred.sampleRate()), preferred.channelCount(), *type};
    }

    ~QtMicrophone() override { stop(); }

    std::optional<AudioFormat> format() const override { return format_; }

    void start(Deliver deliver) override {
        if (!format_) throw AudioSourceError("no microphone was found.");
        if (thread_) return;
        thread_ = std::make_unique<QThread>();
        thread_->setObjectName(QStringLiteral("Microphone capture"));
        context_ = new QObject;
        context_->moveToThread(thread_.get());
        thread_->start();
        std::optional<QAudio::Error> failure;
        // QAudioSource belongs to the thread that reads it.
        QMetaObject::invokeMethod(
            context_,
            [this, deliver = std::move(deliver), &failure] {
                input_ = new QAudioSource(device_, qFormat_, context_);
                QIODevice* io = input_->start();
                if (!io || input_->error() != QAudio::NoError) {
                    failure = input_->error();
                    return;
                }
                const qint64 chunkBytes = bufferFrames * format_->bytesPerFrame();
                QObject::connect(io, &QIODevice::readyRead, context_, [this, io, deliver, chunkBytes] {
                    // Read in place behind what is pending, and hand over slices of it: the queue copies
                    // each chunk once.
                    const qint64 available = io->bytesAvailable();
                    const qsizetype had = pending_.size();
                    pending_.resize(had + qsizetype(std::max<qint64>(available, 0)));
                    const qint64 read = available > 0 ? io->read(pending_.data() + had, available) : 0;
                    pending_.resize(had + qsizetype(std::max<qint64>(read, 0)));
                    qsizetype offset = 0;
                    while (pending_.size() - offset >= chunkBytes) {
                        deliver(*format_, QByteArrayView(pending_).sliced(offset, chunkBytes));
                        offset += chunkBytes;
                    }
                    pending_.remove(0, offset);
                });
            },
            Qt::BlockingQueuedConnection);
        if (failure) {
            qCCritical(TranscriptionLog::log) << "The microphone did not start:" << int(*failure);
            stop();
            throw AudioSourceError(reasonOf(*failure).toStdString());
        }
    }

    void stop() override {
        if (!thread_) return;
        QMetaObject::invokeMethod(
            context_,
            [this] {
                if (input_) input_->stop();
                delete input_;
                input_ = nullptr;
            },
            Qt::BlockingQueuedConnection);
        thread_->quit();
        thread_->wait();
        delete context_;
        context_ = nullptr;
        thread_.reset();
    }

private:
    QAudioDevice device_;
    QAudioFormat qFormat_;
    std::optional<AudioFormat> format_;
    std::unique_ptr<QThread> thread_;
    QObject* context_ = nullptr;
    // Touched only on the capture thread.
    QAudioSource* input_ = nullptr;
    QByteArray pending_;
};

} // namespace

std::unique_ptr<AudioSource> defaultMicrophone() {
    return std::make_unique<QtMicrophone>();
}

} // namespace orvel::host
