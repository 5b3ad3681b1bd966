#include "host/transcription/live_transcription_session.h"

#include "host/transcription/audio_path_convention.h"
#include "host/transcription/recordings_folder.h"
#include "host/transcription/transcription_error.h"
#include "host/transcription/transcription_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <cstring>

namespace orvel::host {

namespace errors = transcription_errors;

namespace {

const QString systemAudioDenied = QStringLiteral("systemAudioDenied");
const QString systemAudioUnavailable = QStringLiteral("systemAudioUnavailable");

// The sentence of an error: a TranscriptionError's message, or whatever else says.
QString describe(const std::exception& error) {
    if (const auto* platform = dynamic_cast<const engine::PlatformError*>(&error)) return platform->message;
    return QString::fromUtf8(error.what());
}

QString describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        return describe(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

bool onOwnThread() {
    return !QCoreApplication::instance() ||
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The largest absolute sample of a float buffer (0 for other types). Several running maxima, so the
// comparisons do not wait on each other; a NaN never wins a comparison and so never counts.
float peakOf(const PcmBuffer& buffer) {
    if (buffer.format.sampleType != SampleType::Float32) return 0.0f;
    constexpr int lanes = 8;
    const char* bytes = buffer.data.constData();
    const qint64 count = buffer.frames() * buffer.format.channels;
    float peaks[lanes] = {};
    float block[lanes];
    qint64 i = 0;
    for (; i + lanes <= count; i += lanes) {
        std::memcpy(block, bytes + i * qint64(sizeof(float)), sizeof(block));
        for (int lane = 0; lane < lanes; ++lane) {
            const float magnitude = std::fabs(block[lane]);
            peaks[lane] = magnitude > peaks[lane] ? magnitude : peaks[lane];
        }
    }
    for (; i < count; ++i) {
        float sample;
        std::memcpy(&sample, bytes + i * qint64(sizeof(float)), sizeof(float));
        const float magnitude = std::fabs(sample);
        peaks[0] = magnitude > peaks[0] ? magnitude : peaks[0];
    }
    float peak = 0.0f;
    for (const float lanePeak : peaks)
        peak = lanePeak > peak ? lanePeak : peak;
    return peak;
}

} // namespace

LiveTranscriptionSession::LiveTranscriptionSession(QString sessionId, QString localeId,
                                                   std::shared_ptr<SpeechRecognizer> recognizer,
                                                   CaptureDevices devices)
    : sessionId_(std::move(sessionId)), localeId_(std::move(localeId)), recognizer_(std::move(recognizer)),
      devices_(std::move(devices)) {
    audioPath_ = QDir(recordingsDirectory()).filePath(sessionId_ + QStringLiteral(".caf"));
    systemAudioPath_ = AudioPathConvention::systemAudioPath(audioPath_);
}

LiveTranscriptionSession::~LiveTranscriptionSession() {
    taker_.reset();
    // No source may deliver into a queue that is going away.
    if (microphone_) microphone_->stop();
    if (systemTap_) systemTap_->stop();
}

QCoro::Task<void> LiveTranscriptionSession::start() {
    const std::weak_ptr<bool> alive = alive_;
    const std::shared_ptr<DevicePermission> permission = devices_.systemAudioPermission;
    const DevicePermission::Status status =
        permission ? co_await permission->ensureAuthorized() : DevicePermission::Status::undetermined;
    if (alive.expired()) co_return;

    try {
        startSystemCapture(status);
        systemAudioActive_ = true;
        qCInfo(TranscriptionLog::log, "start: system-audio tap capturing");
    } catch (...) {
        const QString why = describe(std::current_exception());
        systemAudioActive_ = false;
        abortSystemCapture();
        qCCritical(TranscriptionLog::log, "start: system audio unavailable, mic-only: %s",
                   qUtf8Printable(why));
    }

    try {
        startMicCapture();
        qCInfo(TranscriptionLog::log, "start: mic capturing");
    } catch (...) {
        if (systemAudioActive_) {
            abortSystemCapture();
            systemAudioActive_ = false;
        }
        throw;
    }
}

void LiveTranscriptionSession::startSystemCapture(DevicePermission::Status permission) {
    if (permission == DevicePermission::Status::denied || permission == DevicePermission::Status::restricted)
        throw TranscriptionError(systemAudioDenied,
                                 QStringLiteral("System Audio Recording permission was not granted."));
    if (!devices_.systemAudio)
        throw TranscriptionError(systemAudioUnavailable,
                                 QStringLiteral("The system-audio format is unavailable."));
    systemQueue_ = std::make_unique<CaptureQueue>();
    takeQueued();
    systemTap_ = devices_.systemAudio();
    CaptureQueue* queue = systemQueue_.get();
    systemTap_->start(
        [queue](const AudioFormat& format, QByteArrayView samples) { queue->append(format, samples); });
    const std::optional<AudioFormat> format = systemTap_->format();
    if (!format)
        throw TranscriptionError(systemAudioUnavailable,
                                 QStringLiteral("The system-audio format is unavailable."));
    systemAudioFile_ = CaptureFile::create(systemAudioPath_, *format);
    systemRunning_ = {};
    systemFeeding_ = true;
    // Buffers that came while the file was being made.
    feedSystemAudio();
}

void LiveTranscriptionSession::abortSystemCapture() {
    teardownSystemCapture();
    QFile::remove(systemAudioPath_);
}

void LiveTranscriptionSession::startMicCapture() {
    const std::weak_ptr<bool> alive = alive_;
    stream_ =
        recognizer_->startStream(localeId_, analyzerFormat, [this, alive](const RecognitionResult& result) {
            if (alive.expired()) return;
            if (result.isFinal)
                TimedResults::collect(segments_, result);
            else if (onVolatile)
                onVolatile(result.text);
        });
    try {
        microphone_ = devices_.microphone ? devices_.microphone() : nullptr;
        const std::optional<AudioFormat> format =
            microphone_ ? microphone_->format() : std::optional<AudioFormat>();
        if (!format || !format->isValid())
            throw TranscriptionError(
                errors::audioError.toString(),
                QStringLiteral("The microphone could not be started: no microphone was found."));
        audioFile_ = CaptureFile::create(audioPath_, *format);
    } catch (...) {
        // Nothing else will finish the recognition this start began.
        microphone_.reset();
        stream_.reset();
        throw;
    }

    micQueue_ = std::make_unique<CaptureQueue>();
    takeQueued();
    CaptureQueue* queue = micQueue_.get();
    try {
        microphone_->start(
            [queue](const AudioFormat& format, QByteArrayView samples) { queue->append(format, samples); });
    } catch (...) {
        const QString why = describe(std::current_exception());
        teardownCapture();
        stream_.reset();
        throw TranscriptionError(errors::audioError.toString(),
                                 QStringLiteral("The microphone could not be started: %1").arg(why));
    }
}

void LiveTranscriptionSession::takeQueued() {
    if (!taker_) {
        taker_ = std::make_unique<QTimer>();
        taker_->setInterval(takeInterval);
        QObject::connect(taker_.get(), &QTimer::timeout, [this] {
            if (!micQueue_ && !systemQueue_) {
                taker_->stop();
                return;
            }
            feedMicrophone();
            feedSystemAudio();
        });
    }
    if (!taker_->isActive()) taker_->start();
}

void LiveTranscriptionSession::feedMicrophone() {
    Q_ASSERT(onOwnThread());
    if (!micQueue_ || !audioFile_) return;
    micQueue_->takeAll(micTaken_);
    if (micTaken_.empty()) return;
    // One write for the batch. A buffer that did not reach the file is lost for recognition too; one that
    // cannot be converted is lost for recognition only. Either way the recording goes on.
    audioFile_->write(micTaken_, micWritten_);
    if (!micWritten_.error.isEmpty())
        qCDebug(TranscriptionLog::log) << "A microphone buffer was not written:" << micWritten_.error;
    for (size_t i = 0; i < micTaken_.size(); ++i) {
        if (!micWritten_.whole[i]) continue;
        // Fed one buffer at a time even when a batch was taken: the recognizer decides where speech
        // pauses from what each feed brings.
        try {
            converter_.convert(micTaken_[i], analyzerFormat, converted_);
            if (stream_) stream_->feed(converted_);
        } catch (const std::exception& error) {
            qCDebug(TranscriptionLog::log) << "A microphone buffer was not recognized:" << describe(error);
        }
    }
    micQueue_->recycle(micTaken_);
}

void LiveTranscriptionSession::feedSystemAudio() {
    Q_ASSERT(onOwnThread());
    if (!systemFeeding_ || !systemQueue_) return;
    systemQueue_->takeAll(systemTaken_);
    if (systemTaken_.empty()) return;
    for (const PcmBuffer& buffer : systemTaken_) {
        systemRunning_.frames += buffer.frames();
        systemRunning_.peak = std::max(systemRunning_.peak, peakOf(buffer));
    }
    // A buffer that cannot be written is skipped; it still counts above.
    if (systemAudioFile_) systemAudioFile_->write(systemTaken_, systemWritten_);
    systemQueue_->recycle(systemTaken_);
}

void LiveTranscriptionSession::teardownCapture() {
    // Nothing here waits, so no queued microphone buffer is written or recognized once this begins.
    if (taker_) taker_->stop();
    if (microphone_) microphone_->stop();
    micQueue_.reset();
    audioFile_.reset();
    teardownSystemCapture();
}

void LiveTranscriptionSession::teardownSystemCapture() {
    if (systemTap_) systemTap_->stop();
    if (systemFeeding_) {
        // Every buffer the tap delivered before it stopped goes into the file and the measurement.
        feedSystemAudio();
        systemFeeding_ = false;
        systemCaptureProbe_ = systemRunning_;
        qCInfo(TranscriptionLog::log, "system capture ended, %lld frames, peak amplitude %f",
               static_cast<long long>(systemCaptureProbe_.frames), double(systemCaptureProbe_.peak));
    }
    systemQueue_.reset();
    systemAudioFile_.reset();
}

QCoro::Task<std::vector<SpeakerMerge::Segment>> LiveTranscriptionSession::stopAndFinalize() {
    const std::weak_ptr<bool> alive = alive_;
    qCInfo(TranscriptionLog::log, "stop: tearing down capture");
    teardownCapture();
    qCInfo(TranscriptionLog::log, "stop: finalizing mic analyzer");
    if (stream_) {
        co_await stream_->finish();
        if (alive.expired()) co_return {};
        stream_.reset();
    }
    co_return std::exchange(segments_, {});
}

QCoro::Task<void> LiveTranscriptionSession::cancel() {
    teardownCapture();
    stream_.reset();
    QFile::remove(audioPath_);
    QFile::remove(systemAudioPath_);
    co_return;
}

} // namespace orvel::host
