#pragma once

#include "app/core/database/daos/meeting_recordings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/tables/meeting_recordings.h"
#include "app/core/platform/meeting_transcription_channel.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/state/provider.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// Meeting recording with on-device transcription: what start-up and the shell call.
class MeetingTranscriptionService {
public:
    virtual ~MeetingTranscriptionService() = default;

    // Marks the sessions an earlier run left active as failed.
    virtual QCoro::Task<void> recoverOrphanedSessions() = 0;
    // Asks for the recording permissions early, where transcription is supported.
    virtual QCoro::Task<void> primeRecordingPermissions() = 0;
    // Ends the active recording with that id; a failure is passed on.
    virtual QCoro::Task<void> stopRecording(const QString& sessionId) = 0;
};

// The app's meeting-transcription service. Until the recording sessions are stored, there is nothing to
// recover, and stopping only stops the native recording.
class DefaultMeetingTranscriptionService : public MeetingTranscriptionService {
public:
    explicit DefaultMeetingTranscriptionService(std::shared_ptr<MeetingTranscriptionChannel> channel);

    QCoro::Task<void> recoverOrphanedSessions() override;
    // Where transcription is supported: asks for the microphone only while its permission is undetermined,
    // then always for the system audio.
    QCoro::Task<void> primeRecordingPermissions() override;
    QCoro::Task<void> stopRecording(const QString& sessionId) override;

private:
    std::shared_ptr<MeetingTranscriptionChannel> channel_;
};

inline const Provider<std::shared_ptr<MeetingTranscriptionChannel>> meetingTranscriptionChannelProvider{
    "meetingTranscriptionChannelProvider", [](Ref& ref) {
        auto channel = std::make_shared<MeetingTranscriptionChannel>(*ref.watch(binaryMessengerProvider));
        ref.onDispose([channel] { channel->dispose(); });
        return channel;
    }};

inline const Provider<std::shared_ptr<MeetingTranscriptionService>> meetingTranscriptionServiceProvider{
    "meetingTranscriptionServiceProvider", [](Ref& ref) -> std::shared_ptr<MeetingTranscriptionService> {
        return std::make_shared<DefaultMeetingTranscriptionService>(
            ref.watch(meetingTranscriptionChannelProvider));
    }};

// Whether this device can transcribe, asked once; start-up reads it early so screens find it ready.
QCoro::Task<TranscriptionCapability>
checkTranscriptionCapability(std::shared_ptr<MeetingTranscriptionChannel> channel);

inline const FutureProvider<TranscriptionCapability> transcriptionCapabilityProvider{
    "transcriptionCapabilityProvider",
    [](Ref& ref) { return checkTranscriptionCapability(ref.watch(meetingTranscriptionChannelProvider)); }};

// The recording session in progress, if any, live.
inline const StreamProvider<std::optional<MeetingRecording>> activeRecordingProvider{
    "activeRecordingProvider",
    [](Ref& ref) { return ref.watch(meetingRecordingsDaoProvider)->watchActiveSession(); }};

} // namespace orvel
