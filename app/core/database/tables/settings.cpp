#include "app/core/database/tables/settings.h"

namespace orvel {

const TableSchema& SettingsTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<Setting, SettingsCompanion>(
        QStringLiteral("settings"), QStringLiteral("Setting"), QStringLiteral("SettingsCompanion"),
        {
            column<&Setting::id, &SettingsCompanion::id>("id").defaultsTo("app"),
            column<&Setting::businessDayStartHour, &SettingsCompanion::businessDayStartHour>(
                "business_day_start_hour")
                .defaultsTo(8),
            column<&Setting::businessDayEndHour, &SettingsCompanion::businessDayEndHour>(
                "business_day_end_hour")
                .defaultsTo(17),
            column<&Setting::showDeclinedMeetings, &SettingsCompanion::showDeclinedMeetings>(
                "show_declined_meetings")
                .defaultsTo(false),
            column<&Setting::joinOverlayLeadMinutes, &SettingsCompanion::joinOverlayLeadMinutes>(
                "join_overlay_lead_minutes")
                .defaultsTo(0),
            column<&Setting::fullScreenJoinOverlayEnabled, &SettingsCompanion::fullScreenJoinOverlayEnabled>(
                "full_screen_join_overlay_enabled")
                .defaultsTo(true),
            column<&Setting::suppressJoinOverlayWhenNotAttending,
                   &SettingsCompanion::suppressJoinOverlayWhenNotAttending>(
                "suppress_join_overlay_when_not_attending")
                .defaultsTo(false),
            column<&Setting::themeMode, &SettingsCompanion::themeMode>("theme_mode").defaultsTo("system"),
            column<&Setting::captureLastMode, &SettingsCompanion::captureLastMode>("capture_last_mode"),
            column<&Setting::captureLastProjectId, &SettingsCompanion::captureLastProjectId>(
                "capture_last_project_id")
                .references(QStringLiteral("projects (id) ON DELETE SET NULL")),
            column<&Setting::aiAssistEnabled, &SettingsCompanion::aiAssistEnabled>("ai_assist_enabled")
                .defaultsTo(true),
            column<&Setting::aiProjectRoutingEnabled, &SettingsCompanion::aiProjectRoutingEnabled>(
                "ai_project_routing_enabled")
                .defaultsTo(false),
            column<&Setting::aiCaptureModeInferenceEnabled,
                   &SettingsCompanion::aiCaptureModeInferenceEnabled>("ai_capture_mode_inference_enabled")
                .defaultsTo(false),
            column<&Setting::aiMeetingAttendanceEnabled, &SettingsCompanion::aiMeetingAttendanceEnabled>(
                "ai_meeting_attendance_enabled")
                .defaultsTo(true),
            column<&Setting::aiDayPlanProposalsEnabled, &SettingsCompanion::aiDayPlanProposalsEnabled>(
                "ai_day_plan_proposals_enabled")
                .defaultsTo(false),
            column<&Setting::aiActionItemFilteringEnabled, &SettingsCompanion::aiActionItemFilteringEnabled>(
                "ai_action_item_filtering_enabled")
                .defaultsTo(false),
            column<&Setting::aiGapClassificationEnabled, &SettingsCompanion::aiGapClassificationEnabled>(
                "ai_gap_classification_enabled")
                .defaultsTo(true),
            column<&Setting::mcpServerEnabled, &SettingsCompanion::mcpServerEnabled>("mcp_server_enabled")
                .defaultsTo(false),
            column<&Setting::mcpAllowWrites, &SettingsCompanion::mcpAllowWrites>("mcp_allow_writes")
                .defaultsTo(false),
            column<&Setting::readLaterAutomationHintShown, &SettingsCompanion::readLaterAutomationHintShown>(
                "read_later_automation_hint_shown")
                .defaultsTo(false),
            column<&Setting::nudgesQuiet, &SettingsCompanion::nudgesQuiet>("nudges_quiet").defaultsTo(false),
            column<&Setting::nudgeOverEstimateEnabled, &SettingsCompanion::nudgeOverEstimateEnabled>(
                "nudge_over_estimate_enabled")
                .defaultsTo(false),
            column<&Setting::nudgePreStandupEnabled, &SettingsCompanion::nudgePreStandupEnabled>(
                "nudge_pre_standup_enabled")
                .defaultsTo(false),
            column<&Setting::nudgeEndOfDayEnabled, &SettingsCompanion::nudgeEndOfDayEnabled>(
                "nudge_end_of_day_enabled")
                .defaultsTo(false),
            column<&Setting::nudgeClockInEnabled, &SettingsCompanion::nudgeClockInEnabled>(
                "nudge_clock_in_enabled")
                .defaultsTo(false),
            column<&Setting::nudgeClockInDelayMinutes, &SettingsCompanion::nudgeClockInDelayMinutes>(
                "nudge_clock_in_delay_minutes")
                .defaultsTo(30),
            column<&Setting::awayDetectionEnabled, &SettingsCompanion::awayDetectionEnabled>(
                "away_detection_enabled")
                .defaultsTo(false),
            column<&Setting::awayThresholdMinutes, &SettingsCompanion::awayThresholdMinutes>(
                "away_threshold_minutes")
                .defaultsTo(10),
            column<&Setting::activitySuggestionsEnabled, &SettingsCompanion::activitySuggestionsEnabled>(
                "activity_suggestions_enabled")
                .defaultsTo(false),
            column<&Setting::morningBriefingDismissedOn, &SettingsCompanion::morningBriefingDismissedOn>(
                "morning_briefing_dismissed_on"),
            column<&Setting::weeklyPlanningPromptWeekday, &SettingsCompanion::weeklyPlanningPromptWeekday>(
                "weekly_planning_prompt_weekday")
                .defaultsTo(1),
            column<&Setting::weeklyPlannedWeek, &SettingsCompanion::weeklyPlannedWeek>("weekly_planned_week"),
            column<&Setting::weeklyIntentionNoteId, &SettingsCompanion::weeklyIntentionNoteId>(
                "weekly_intention_note_id"),
            column<&Setting::createdAt, &SettingsCompanion::createdAt>("created_at").byNow(),
            column<&Setting::updatedAt, &SettingsCompanion::updatedAt>("updated_at").byNow(),
        },
        {QStringLiteral("id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(Setting, SettingsTable)
ORVEL_DEFINE_COMPANION_RECORD(SettingsCompanion, SettingsTable)

} // namespace orvel
