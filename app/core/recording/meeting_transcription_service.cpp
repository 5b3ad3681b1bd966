#include "app/core/recording/meeting_transcription_service.h"

namespace orvel {

namespace {

QCoro::Task<void> primePermissions(std::shared_ptr<MeetingTranscriptionChannel> channel) {
    const TranscriptionCapability capability = co_await channel->checkAvailability();
    if (!capability.supported) co_return;
    const MicPermissionStatus microphone = co_await channel->micPermissionStatus();
    if (microphone == MicPermissionStatus::undetermined) co_await channel->requestMicPermission();
    co_await channel->requestSystemAudioPermission();
}

QCoro::Task<void> stopNative(std::shared_ptr<MeetingTranscriptionChannel> channel, QString sessionId) {
    co_await channel->stopRecording(sessionId);
}

} // namespace

DefaultMeetingTranscriptionService::DefaultMeetingTranscriptionService(
    std::shared_ptr<MeetingTranscriptionChannel> channel)
    : channel_(std::move(channel)) {}

QCoro::Task<void> DefaultMeetingTranscriptionService::recoverOrphanedSessions() {
    co_return;
}

QCoro::Task<void> DefaultMeetingTranscriptionService::primeRecordingPermissions() {
    return primePermissions(channel_);
}

QCoro::Task<void> DefaultMeetingTranscriptionService::stopRecording(const QString& sessionId) {
    return stopNative(channel_, sessionId);
}

QCoro::Task<TranscriptionCapability>
checkTranscriptionCapability(std::shared_ptr<MeetingTranscriptionChannel> channel) {
    const TranscriptionCapability capability = co_await channel->checkAvailability();
    co_return capability;
}

} // namespace orvel
