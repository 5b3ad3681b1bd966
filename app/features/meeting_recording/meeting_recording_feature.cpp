#include "app/features/meeting_recording/meeting_recording_feature.h"

#include "app/core/async/detached.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/features/meeting_recording/meeting_recording_icons.h"

namespace orvel {

FeatureDescriptor meetingRecordingFeature() {
    const QString module = QStringLiteral("Orvel.MeetingRecording");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("meeting_recording");
    // Begun early but waited for by nothing; each reports its own failure.
    descriptor.services = {
        {QStringLiteral("recordingRecovery"), StartPhase::database,
         [](ProviderContainer& container) {
             runDetached(container.read(meetingTranscriptionServiceProvider)->recoverOrphanedSessions(),
                         QStringLiteral("Recovering interrupted recordings"));
             return Subscription();
         }},
        {QStringLiteral("recordingPermissions"), StartPhase::database,
         [](ProviderContainer& container) {
             runDetached(container.read(meetingTranscriptionServiceProvider)->primeRecordingPermissions(),
                         QStringLiteral("Asking for the recording permissions"));
             return Subscription();
         }},
        {QStringLiteral("transcriptionCapability"), StartPhase::database,
         [](ProviderContainer& container) {
             container.read(transcriptionCapabilityProvider);
             return Subscription();
         }},
    };
    descriptor.icons = MeetingRecordingIcons::entries();
    descriptor.slotPieces = {
        {QStringLiteral("meeting-editor.sections"), {module, QStringLiteral("MeetingRecordingControl")}, 10},
    };
    return descriptor;
}

} // namespace orvel
