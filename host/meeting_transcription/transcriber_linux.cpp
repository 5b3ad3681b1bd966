#include "host/meeting_transcription/transcriber.h"
#include "host/transcription/recordings_folder.h"
#include "host/transcription/transcription_engine.h"
#include "host/transcription/transcription_error.h"
#include "host/transcription/transcription_log.h"

namespace orvel::host {

namespace {

namespace meeting_transcription_contract = protocol::meeting_transcription;
using Status = DevicePermission::Status;

QString statusText(Status status) {
    switch (status) {
    case Status::authorized:
        return meeting_transcription_contract::authorized.toString();
    case Status::undetermined:
        return meeting_transcription_contract::undetermined.toString();
    case Status::denied:
    case Status::restricted:
        break;
    }
    return meeting_transcription_contract::denied.toString();
}

// A failure the library sees: the engine's own code, or "transcriberError" with what went wrong.
[[noreturn]] void passOn(std::exception_ptr failure) {
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const engine::PlatformError&) {
        throw;
    } catch (const std::exception& error) {
        qCCritical(TranscriptionLog::log) << "transcription failed:" << error.what();
        throw TranscriptionError(QStringLiteral("transcriberError"), QString::fromUtf8(error.what()));
    }
}

class EngineTranscriber final : public Transcriber {
public:
    explicit EngineTranscriber(std::shared_ptr<TranscriptionEngine> engine) : engine_(std::move(engine)) {}

    ~EngineTranscriber() override {
        engine_->onVolatileTranscript = nullptr;
        engine_->onDownloadProgress = nullptr;
    }

    QString micPermissionStatus() override {
        const auto& permission = engine_->captureDevices().microphonePermission;
        return statusText(permission ? permission->status() : Status::authorized);
    }
    QCoro::Task<bool> requestMicPermission() override {
        const auto permission = engine_->captureDevices().microphonePermission;
        co_return !permission || co_await permission->ensureAuthorized() == Status::authorized;
    }
    QString systemAudioPermissionStatus() override {
        const auto& permission = engine_->captureDevices().systemAudioPermission;
        return statusText(permission ? permission->status() : Status::undetermined);
    }
    QCoro::Task<QString> requestSystemAudioPermission() override {
        const auto permission = engine_->captureDevices().systemAudioPermission;
        co_return statusText(permission ? co_await permission->ensureAuthorized() : Status::undetermined);
    }

    QCoro::Task<Capability> checkAvailability() override {
        const std::shared_ptr<TranscriptionEngine> engine = engine_;
        const TranscriptionEngine::Availability availability = co_await engine->checkAvailability();
        // Every key is sent, the locale empty where there is none.
        co_return Capability{availability.supported, availability.localeInstalled,
                             availability.localeId.isNull() ? QStringLiteral("") : availability.localeId};
    }

    QCoro::Task<bool> downloadLocale() override {
        const std::shared_ptr<TranscriptionEngine> engine = engine_;
        try {
            co_return co_await engine->downloadLocale();
        } catch (const engine::PlatformError& error) {
            throw TranscriptionError(QStringLiteral("downloadFailed"), error.message);
        } catch (const std::exception& error) {
            throw TranscriptionError(QStringLiteral("downloadFailed"), QString::fromUtf8(error.what()));
        }
    }

    QCoro::Task<Started> startRecording(QString sessionId) override {
        const std::shared_ptr<TranscriptionEngine> engine = engine_;
        std::exception_ptr failure;
        try {
            const auto started = co_await engine->startRecording(std::move(sessionId));
            co_return Started{started.audioPath, started.localeId, started.systemAudio};
        } catch (...) {
            failure = std::current_exception();
        }
        passOn(failure);
    }

    QCoro::Task<Stopped> stopRecording(QString sessionId) override {
        const std::shared_ptr<TranscriptionEngine> engine = engine_;
        std::exception_ptr failure;
        try {
            const auto stopped = co_await engine->stopRecording(std::move(sessionId));
            co_return Stopped{stopped.transcript, stopped.systemAudioSilent};
        } catch (...) {
            failure = std::current_exception();
        }
        passOn(failure);
    }

    QCoro::Task<void> cancelRecording() override {
        const std::shared_ptr<TranscriptionEngine> engine = engine_;
        co_await engine->cancelRecording();
    }

    QCoro::Task<QString> retryTranscription(QString audioPath, QString localeId) override {
        const std::shared_ptr<TranscriptionEngine> engine = engine_;
        std::exception_ptr failure;
        try {
            co_return co_await engine->transcribeFile(std::move(audioPath), std::move(localeId));
        } catch (...) {
            failure = std::current_exception();
        }
        passOn(failure);
    }

    void deleteAudio(const QString& audioPath) override { deleteRecording(audioPath); }

    void setOnVolatileTranscript(std::function<void(const VolatileTranscript&)> handler) override {
        if (!handler) {
            engine_->onVolatileTranscript = nullptr;
            return;
        }
        engine_->onVolatileTranscript = [handler = std::move(handler)](const QString& sessionId,
                                                                       const QString& text) {
            handler(VolatileTranscript{sessionId, text});
        };
    }
    void setOnDownloadProgress(std::function<void(double)> handler) override {
        engine_->onDownloadProgress = std::move(handler);
    }

    QCoro::Task<Summary> summarize(QString transcript) override {
        // Held by the run: the transcriber may go while the model works.
        const std::shared_ptr<TranscriptionEngine> summarizer = engine_;
        const auto unavailable = [](const QString& message) {
            return TranscriptionError(transcription_errors::summaryUnavailable.toString(), message);
        };
        MeetingSummary summary;
        try {
            summary = co_await summarizer->summarize(std::move(transcript));
        } catch (const engine::PlatformError& error) {
            throw unavailable(error.message);
        } catch (const std::exception& error) {
            qCCritical(TranscriptionLog::log) << "summary failed:" << error.what();
            throw unavailable(QString::fromUtf8(error.what()));
        }
        co_return Summary{summary.summary, summary.actionItems, summary.decisions};
    }

private:
    std::shared_ptr<TranscriptionEngine> engine_;
};

} // namespace

std::unique_ptr<Transcriber> engineTranscriber(std::shared_ptr<TranscriptionEngine> engine) {
    return std::make_unique<EngineTranscriber>(std::move(engine));
}

std::unique_ptr<Transcriber> linuxTranscriber() {
    return engineTranscriber(std::make_shared<TranscriptionEngine>(
        pocketSphinxRecognizer(installedSpeechModelDirectory()), QDBusConnection::sessionBus(),
        QDBusConnection::systemBus(), nullLocalModel()));
}

} // namespace orvel::host
