#pragma once

#include "app/core/recording/meeting_transcription_service.h"

#include <QStringList>

namespace orvel::test {

// A transcription service where nothing records: unsupported, with nothing to recover or delete. Tests
// derive from it to note the calls they care about.
class IdleTranscriptionService : public MeetingTranscriptionService {
public:
    QCoro::Task<TranscriptionCapability> checkAvailability() override {
        co_return TranscriptionCapability::unsupported();
    }
    Stream<double> downloadProgress() const override { return progress_.stream(); }
    Stream<VolatileTranscript> volatileTranscripts() const override { return transcripts_.stream(); }
    QCoro::Task<bool> downloadLanguage() override { co_return false; }
    QCoro::Task<MeetingRecording> startRecording(QString, std::optional<QDateTime>) override {
        throw TranscriptionException(QStringLiteral("Transcription is not supported on this device."));
    }
    QCoro::Task<MeetingRecording> stopRecording(QString) override { co_return MeetingRecording(); }
    QCoro::Task<MeetingRecording> cancelRecording(QString) override { co_return MeetingRecording(); }
    QCoro::Task<MeetingRecording> retryTranscription(QString) override { co_return MeetingRecording(); }
    QCoro::Task<void> removeRecording(QString) override { co_return; }
    QCoro::Task<void> deleteAudioFiles(QStringList) override { co_return; }
    bool systemAudioWasSilent(const QString&) const override { return false; }
    bool capturingSystemAudio() const override { return false; }
    QCoro::Task<void> recoverOrphanedSessions() override { co_return; }
    QCoro::Task<void> primeRecordingPermissions() override { co_return; }

private:
    StreamController<double> progress_;
    StreamController<VolatileTranscript> transcripts_;
};

// A transcription service that only notes which recordings were asked to stop.
class StopRecorder : public IdleTranscriptionService {
public:
    QCoro::Task<MeetingRecording> stopRecording(QString sessionId) override {
        stopped << sessionId;
        co_return MeetingRecording();
    }
    QStringList stopped;
};

} // namespace orvel::test
