#pragma once

namespace orvel {

// The on-device suggestion features, each behind its own switch in the settings row (and all behind the
// master switch). The order is fixed: settings screens list the features in it.
enum class AiFeature {
    projectRouting,
    captureModeInference,
    meetingAttendanceReconciliation,
    backlogDayPlanProposals,
    meetingActionItemFiltering,
    untrackedGapClassification,
};

} // namespace orvel
