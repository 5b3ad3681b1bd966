#include "app/features/meeting_recording/meeting_recording_feature.h"

#include "app/core/async/detached.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/features/meeting_recording/meeting_recording_icons.h"
#include "app/features/meeting_recording/recording_end_prompt.h"

#include <memory>

namespace orvel {

namespace {

using PromptSlot = std::shared_ptr<std::unique_ptr<RecordingEndPrompt>>;

// One prompt while a recording is active, handed every newer row of it; none otherwise. A provider, so it
// lives as long as the app's container.
const Provider<PromptSlot> recordingEndPromptProvider{
    "recordingEndPromptProvider", [](Ref& ref) {
        auto prompt = std::make_shared<std::unique_ptr<RecordingEndPrompt>>();
        ProviderContainer* container = &ref.container();
        ref.listen(
            activeRecordingProvider,
            [container, prompt](const AsyncValue<std::optional<MeetingRecording>>& active) {
                const std::optional<MeetingRecording> session = active.valueOr(std::nullopt);
                if (!session) {
                    prompt->reset();
                    return;
                }
                if (!*prompt) *prompt = RecordingEndPrompt::create(*container);
                (*prompt)->setSession(*session);
            },
            ListenOptions{.fireImmediately = true});
        ref.onDispose([prompt] { prompt->reset(); });
        return prompt;
    }};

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
        {QStringLiteral("transcriptionCapability"), StartPhase::database,
         [](ProviderContainer& container) {
             container.read(transcriptionCapabilityProvider);
             return Subscription();
         }},
        // Kept for the whole run: a recording may start from any screen, the join overlay or the menus.
        {QStringLiteral("recordingEndPrompt"), StartPhase::database,
         [](ProviderContainer& container) {
             container.read(recordingEndPromptProvider);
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
