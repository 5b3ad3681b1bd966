#include "app/core/ai_assist/ai_assist_settings.h"

#include "app/core/database/database_provider.h"

namespace orvel {

bool featureSwitch(const Setting& settings, AiFeature feature) {
    switch (feature) {
    case AiFeature::projectRouting:
        return settings.aiProjectRoutingEnabled;
    case AiFeature::captureModeInference:
        return settings.aiCaptureModeInferenceEnabled;
    case AiFeature::meetingAttendanceReconciliation:
        return settings.aiMeetingAttendanceEnabled;
    case AiFeature::backlogDayPlanProposals:
        return settings.aiDayPlanProposalsEnabled;
    case AiFeature::meetingActionItemFiltering:
        return settings.aiActionItemFilteringEnabled;
    case AiFeature::untrackedGapClassification:
        return settings.aiGapClassificationEnabled;
    }
    return false;
}

const ProviderFamily<bool, AiFeature> isAiFeatureEnabledProvider{
    "isAiFeatureEnabledProvider",
    [](Ref& ref, const AiFeature& feature) {
        const auto& settings = ref.watch(settingsProvider);
        const Setting* row = settings.hasError() ? nullptr : settings.valueOrNull();
        return row && row->aiAssistEnabled && featureSwitch(*row, feature);
    },
    Lifetime::autoDispose};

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
