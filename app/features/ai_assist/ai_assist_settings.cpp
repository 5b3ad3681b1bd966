#include "app/features/ai_assist/ai_assist_settings.h"

namespace orvel {

QCoro::Task<void> setAiAssistEnabled(const SettingsDao& settings, bool enabled) {
    SettingsCompanion changes;
    changes.aiAssistEnabled = enabled;
    return settings.update(std::move(changes));
}

QCoro::Task<void> setAiFeatureEnabled(const SettingsDao& settings, AiFeature feature, bool enabled) {
    SettingsCompanion changes;
    switch (feature) {
    case AiFeature::projectRouting:
        changes.aiProjectRoutingEnabled = enabled;
        break;
    case AiFeature::captureModeInference:
        changes.aiCaptureModeInferenceEnabled = enabled;
        break;
    case AiFeature::meetingAttendanceReconciliation:
        changes.aiMeetingAttendanceEnabled = enabled;
        break;
    case AiFeature::backlogDayPlanProposals:
        changes.aiDayPlanProposalsEnabled = enabled;
        break;
    case AiFeature::meetingActionItemFiltering:
        changes.aiActionItemFilteringEnabled = enabled;
        break;
    case AiFeature::untrackedGapClassification:
        changes.aiGapClassificationEnabled = enabled;
        break;
    }
    return settings.update(std::move(changes));
}

} // namespace orvel
