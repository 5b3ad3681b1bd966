#include "app/core/ai_assist/ai_assist_settings.h"
#include "tests/support/settings_writes.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(AiAssistSettings, EachSuggestionFeatureWritesItsOwnColumnOnly) {
    test::expectOwnColumnWrites({
        {"projectRouting",
         [](SettingsDao& d) { return setAiFeatureEnabled(d, AiFeature::projectRouting, true); },
         [](Setting& s) { s.aiProjectRoutingEnabled = true; }},
        {"captureModeInference",
         [](SettingsDao& d) { return setAiFeatureEnabled(d, AiFeature::captureModeInference, true); },
         [](Setting& s) { s.aiCaptureModeInferenceEnabled = true; }},
        {"meetingAttendanceReconciliation",
         [](SettingsDao& d) {
             return setAiFeatureEnabled(d, AiFeature::meetingAttendanceReconciliation, false);
         },
         [](Setting& s) { s.aiMeetingAttendanceEnabled = false; }},
        {"backlogDayPlanProposals",
         [](SettingsDao& d) { return setAiFeatureEnabled(d, AiFeature::backlogDayPlanProposals, true); },
         [](Setting& s) { s.aiDayPlanProposalsEnabled = true; }},
        {"meetingActionItemFiltering",
         [](SettingsDao& d) { return setAiFeatureEnabled(d, AiFeature::meetingActionItemFiltering, true); },
         [](Setting& s) { s.aiActionItemFilteringEnabled = true; }},
        {"untrackedGapClassification",
         [](SettingsDao& d) { return setAiFeatureEnabled(d, AiFeature::untrackedGapClassification, false); },
         [](Setting& s) { s.aiGapClassificationEnabled = false; }},
        {"master switch", [](SettingsDao& d) { return setAiAssistEnabled(d, false); },
         [](Setting& s) { s.aiAssistEnabled = false; }},
    });
}
