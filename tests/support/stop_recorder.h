#pragma once

#include "app/core/recording/meeting_transcription_service.h"

#include <QStringList>

namespace orvel::test {

// A transcription service that only notes which recordings were asked to stop.
class StopRecorder : public MeetingTranscriptionService {
public:
    QCoro::Task<void> recoverOrphanedSessions() override { co_return; }
    QCoro::Task<void> primeRecordingPermissions() override { co_return; }
    QCoro::Task<void> stopRecording(const QString& sessionId) override {
        stopped << sessionId;
        co_return;
    }
    QStringList stopped;
};

} // namespace orvel::test
