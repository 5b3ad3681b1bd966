#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// The single settings row "app": every user preference.
struct Setting {
    QString id;
    qint64 businessDayStartHour{};
    qint64 businessDayEndHour{};
    bool showDeclinedMeetings{};
    qint64 joinOverlayLeadMinutes{};
    bool fullScreenJoinOverlayEnabled{};
    bool suppressJoinOverlayWhenNotAttending{};
    QString themeMode;
    std::optional<QString> captureLastMode;
    std::optional<QString> captureLastProjectId;
    bool aiAssistEnabled{};
    bool aiProjectRoutingEnabled{};
    bool aiCaptureModeInferenceEnabled{};
    bool aiMeetingAttendanceEnabled{};
    bool aiDayPlanProposalsEnabled{};
    bool aiActionItemFilteringEnabled{};
    bool aiGapClassificationEnabled{};
    bool mcpServerEnabled{};
    bool mcpAllowWrites{};
    bool readLaterAutomationHintShown{};
    bool nudgesQuiet{};
    bool nudgeOverEstimateEnabled{};
    bool nudgePreStandupEnabled{};
    bool nudgeEndOfDayEnabled{};
    bool nudgeClockInEnabled{};
    qint64 nudgeClockInDelayMinutes{};
    bool awayDetectionEnabled{};
    qint64 awayThresholdMinutes{};
    bool activitySuggestionsEnabled{};
    std::optional<QDateTime> morningBriefingDismissedOn;
    qint64 weeklyPlanningPromptWeekday{};
    std::optional<QDateTime> weeklyPlannedWeek;
    std::optional<QString> weeklyIntentionNoteId;
    QDateTime createdAt;
    QDateTime updatedAt;
    ORVEL_ROW_RECORD(Setting);
};
size_t qHash(const Setting& row, size_t seed = 0);

struct SettingsCompanion {
    ColumnValue<QString> id;
    ColumnValue<qint64> businessDayStartHour;
    ColumnValue<qint64> businessDayEndHour;
    ColumnValue<bool> showDeclinedMeetings;
    ColumnValue<qint64> joinOverlayLeadMinutes;
    ColumnValue<bool> fullScreenJoinOverlayEnabled;
    ColumnValue<bool> suppressJoinOverlayWhenNotAttending;
    ColumnValue<QString> themeMode;
    ColumnValue<QString> captureLastMode;
    ColumnValue<QString> captureLastProjectId;
    ColumnValue<bool> aiAssistEnabled;
    ColumnValue<bool> aiProjectRoutingEnabled;
    ColumnValue<bool> aiCaptureModeInferenceEnabled;
    ColumnValue<bool> aiMeetingAttendanceEnabled;
    ColumnValue<bool> aiDayPlanProposalsEnabled;
    ColumnValue<bool> aiActionItemFilteringEnabled;
    ColumnValue<bool> aiGapClassificationEnabled;
    ColumnValue<bool> mcpServerEnabled;
    ColumnValue<bool> mcpAllowWrites;
    ColumnValue<bool> readLaterAutomationHintShown;
    ColumnValue<bool> nudgesQuiet;
    ColumnValue<bool> nudgeOverEstimateEnabled;
    ColumnValue<bool> nudgePreStandupEnabled;
    ColumnValue<bool> nudgeEndOfDayEnabled;
    ColumnValue<bool> nudgeClockInEnabled;
    ColumnValue<qint64> nudgeClockInDelayMinutes;
    ColumnValue<bool> awayDetectionEnabled;
    ColumnValue<qint64> awayThresholdMinutes;
    ColumnValue<bool> activitySuggestionsEnabled;
    ColumnValue<QDateTime> morningBriefingDismissedOn;
    ColumnValue<qint64> weeklyPlanningPromptWeekday;
    ColumnValue<QDateTime> weeklyPlannedWeek;
    ColumnValue<QString> weeklyIntentionNoteId;
    ColumnValue<QDateTime> createdAt;
    ColumnValue<QDateTime> updatedAt;
    ORVEL_COMPANION_RECORD(SettingsCompanion);
};

class SettingsTable final : public Table<SettingsTable, Setting, SettingsCompanion> {
public:
    explicit SettingsTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<qint64> businessDayStartHour{this, "business_day_start_hour"};
    Column<qint64> businessDayEndHour{this, "business_day_end_hour"};
    Column<bool> showDeclinedMeetings{this, "show_declined_meetings"};
    Column<qint64> joinOverlayLeadMinutes{this, "join_overlay_lead_minutes"};
    Column<bool> fullScreenJoinOverlayEnabled{this, "full_screen_join_overlay_enabled"};
    Column<bool> suppressJoinOverlayWhenNotAttending{this, "suppress_join_overlay_when_not_attending"};
    Column<QString> themeMode{this, "theme_mode"};
    Column<QString> captureLastMode{this, "capture_last_mode"};
    Column<QString> captureLastProjectId{this, "capture_last_project_id"};
    Column<bool> aiAssistEnabled{this, "ai_assist_enabled"};
    Column<bool> aiProjectRoutingEnabled{this, "ai_project_routing_enabled"};
    Column<bool> aiCaptureModeInferenceEnabled{this, "ai_capture_mode_inference_enabled"};
    Column<bool> aiMeetingAttendanceEnabled{this, "ai_meeting_attendance_enabled"};
    Column<bool> aiDayPlanProposalsEnabled{this, "ai_day_plan_proposals_enabled"};
    Column<bool> aiActionItemFilteringEnabled{this, "ai_action_item_filtering_enabled"};
    Column<bool> aiGapClassificationEnabled{this, "ai_gap_classification_enabled"};
    Column<bool> mcpServerEnabled{this, "mcp_server_enabled"};
    Column<bool> mcpAllowWrites{this, "mcp_allow_writes"};
    Column<bool> readLaterAutomationHintShown{this, "read_later_automation_hint_shown"};
    Column<bool> nudgesQuiet{this, "nudges_quiet"};
    Column<bool> nudgeOverEstimateEnabled{this, "nudge_over_estimate_enabled"};
    Column<bool> nudgePreStandupEnabled{this, "nudge_pre_standup_enabled"};
    Column<bool> nudgeEndOfDayEnabled{this, "nudge_end_of_day_enabled"};
    Column<bool> nudgeClockInEnabled{this, "nudge_clock_in_enabled"};
    Column<qint64> nudgeClockInDelayMinutes{this, "nudge_clock_in_delay_minutes"};
    Column<bool> awayDetectionEnabled{this, "away_detection_enabled"};
    Column<qint64> awayThresholdMinutes{this, "away_threshold_minutes"};
    Column<bool> activitySuggestionsEnabled{this, "activity_suggestions_enabled"};
    Column<QDateTime> morningBriefingDismissedOn{this, "morning_briefing_dismissed_on"};
    Column<qint64> weeklyPlanningPromptWeekday{this, "weekly_planning_prompt_weekday"};
    Column<QDateTime> weeklyPlannedWeek{this, "weekly_planned_week"};
    Column<QString> weeklyIntentionNoteId{this, "weekly_intention_note_id"};
    Column<QDateTime> createdAt{this, "created_at"};
    Column<QDateTime> updatedAt{this, "updated_at"};
};

} // namespace orvel
