#include "host/meeting_transcription/transcriber.h"

namespace orvel::host {

namespace meeting_transcription_contract = protocol::meeting_transcription;

namespace {

[[noreturn]] void unavailable(QStringView method) {
    throw engine::MissingHandlerError(meeting_transcription_contract::channelName(), method.toString());
}

class NullTranscriber final : public Transcriber {
public:
    QString micPermissionStatus() override { return meeting_transcription_contract::undetermined.toString(); }
    QCoro::Task<bool> requestMicPermission() override { co_return false; }
    QString systemAudioPermissionStatus() override {
        return meeting_transcription_contract::undetermined.toString();
    }
    QCoro::Task<QString> requestSystemAudioPermission() override {
        co_return meeting_transcription_contract::undetermined.toString();
    }
    QCoro::Task<Capability> checkAvailability() override { co_return Capability{}; }
    QCoro::Task<bool> downloadLocale() override {
        unavailable(meeting_transcription_contract::downloadLocale);
        co_return false;
    }
    QCoro::Task<Started> startRecording(QString) override {
        unavailable(meeting_transcription_contract::startRecording);
        co_return Started{};
    }
    QCoro::Task<Stopped> stopRecording(QString) override {
        unavailable(meeting_transcription_contract::stopRecording);
        co_return Stopped{};
    }
    QCoro::Task<void> cancelRecording() override { co_return; }
    QCoro::Task<QString> retryTranscription(QString, QString) override {
        unavailable(meeting_transcription_contract::retryTranscription);
        co_return QString();
    }
    void deleteAudio(const QString&) override {}
    QCoro::Task<Summary> summarize(QString) override {
        unavailable(meeting_transcription_contract::summarize);
        co_return Summary{};
    }
    void setOnVolatileTranscript(std::function<void(const VolatileTranscript&)>) override {}
    void setOnDownloadProgress(std::function<void(double)>) override {}
};

} // namespace

std::unique_ptr<Transcriber> nullTranscriber() {
    return std::make_unique<NullTranscriber>();
}

} // namespace orvel::host
