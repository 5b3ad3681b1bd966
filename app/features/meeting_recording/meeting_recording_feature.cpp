#include "app/features/meeting_recording/meeting_recording_feature.h"

#include "app/core/async/detached.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/features/meeting_recording/meeting_recording_icons.h"
#include "app/features/meeting_recording/recording_end_prompt.h"

#include <memory>

namespace orvel {

namespace {

// One prompt while a recording is active, handed every newer row of it; none otherwise.
Subscription placeRecordingEndPrompt(ProviderContainer& container) {
    auto prompt = std::make_shared<std::unique_ptr<RecordingEndPrompt>>();
    auto watch = std::make_shared<Subscription>(container.listen(
        activeRecordingProvider,
        [&container, prompt](const AsyncValue<std::optional<MeetingRecording>>& active) {
            const std::optional<MeetingRecording> session = active.valueOr(std::nullopt);
            if (!session) {
                prompt->reset();
                return;
            }
            if (!*prompt) *prompt = RecordingEndPrompt::create(container);
            (*prompt)->setSession(*session);
        },
        ListenOptions{.fireImmediately = true}));
    return Subscription([watch, prompt] {
        watch->cancel();
        prompt->reset();
    });
}

} // namespace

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
        {QStringLiteral("recordingEndPrompt"), StartPhase::services, &placeRecordingEndPrompt},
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
