#include "host/meeting_transcription/transcriber.h"
#include "host/transcription/transcription_engine.h"
#include "host/transcription/transcription_error.h"
#include "host/transcription/transcription_log.h"

namespace orvel::host {

namespace {

class EngineTranscriber final : public Transcriber {
public:
    explicit EngineTranscriber(std::shared_ptr<TranscriptionEngine> engine) : engine_(std::move(engine)) {}

    QString micPermissionStatus() override { return rest_->micPermissionStatus(); }
    QCoro::Task<bool> requestMicPermission() override { return rest_->requestMicPermission(); }
    QCoro::Task<QString> requestSystemAudioPermission() override {
        return rest_->requestSystemAudioPermission();
    }
    QCoro::Task<Capability> checkAvailability() override { return rest_->checkAvailability(); }
    QCoro::Task<bool> downloadLocale() override { return rest_->downloadLocale(); }
    QCoro::Task<Started> startRecording(QString sessionId) override {
        return rest_->startRecording(std::move(sessionId));
    }
    QCoro::Task<Stopped> stopRecording(QString sessionId) override {
        return rest_->stopRecording(std::move(sessionId));
    }
    QCoro::Task<void> cancelRecording() override { return rest_->cancelRecording(); }
    QCoro::Task<QString> retryTranscription(QString audioPath, QString localeId) override {
        return rest_->retryTranscription(std::move(audioPath), std::move(localeId));
    }
    void deleteAudio(const QString& audioPath) override { rest_->deleteAudio(audioPath); }
    void setOnVolatileTranscript(std::function<void(const VolatileTranscript&)> handler) override {
        rest_->setOnVolatileTranscript(std::move(handler));
    }
    void setOnDownloadProgress(std::function<void(double)> handler) override {
        rest_->setOnDownloadProgress(std::move(handler));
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
    std::unique_ptr<Transcriber> rest_ = nullTranscriber();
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
