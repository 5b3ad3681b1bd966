#include "app/core/database/daos/settings_dao.h"

#include "app/core/database/app_database.h"
#include "app/core/database/argument_error.h"
#include "app/core/database/daos/local_day.h"

namespace orvel {

SettingsDao& AppDatabase::settingsDao() const {
    return daoOf<SettingsDao>();
}

namespace {

const QString settingsRowId = QStringLiteral("app");

void checkRange(int value, int first, int last, const char* name) {
    if (value < first || value > last)
        throw ArgumentError(QString::number(value), QString::fromLatin1(name),
                            QStringLiteral("Must be %1 through %2").arg(first).arg(last));
}

// The row "app" with these columns written (and updated_at), created with every other column at its
// default when missing.
void upsertSettings(SqlConnection& c, const SettingsTable& settings, SettingsCompanion changes) {
    changes.id = settingsRowId;
    changes.updatedAt = QDateTime::currentDateTime();
    c.upsert(settings, changes);
}

} // namespace

Setting defaultSettings() {
    const QDateTime now = QDateTime::currentDateTime();
    Setting s;
    s.id = settingsRowId;
    s.businessDayStartHour = 8;
    s.businessDayEndHour = 17;
    s.showDeclinedMeetings = false;
    s.joinOverlayLeadMinutes = 0;
    s.fullScreenJoinOverlayEnabled = true;
    s.suppressJoinOverlayWhenNotAttending = false;
    s.themeMode = QStringLiteral("system");
    s.aiAssistEnabled = true;
    s.aiMeetingAttendanceEnabled = true;
    s.aiGapClassificationEnabled = true;
    s.nudgeClockInDelayMinutes = 30;
    s.awayThresholdMinutes = 10;
    s.weeklyPlanningPromptWeekday = 1;
    s.createdAt = now;
    s.updatedAt = now;
    return s;
}

SettingsDao::SettingsDao(AppDatabase& db) : db_(db) {}

Stream<Setting> SettingsDao::watchSettings() const {
    const SettingsTable& settings = db_.settings();
    return db_.watch([&settings](SqlConnection& c) {
        std::optional<Setting> row = c.select(settings).where(settings.id == settingsRowId).getSingleOrNull();
        return row ? std::move(*row) : defaultSettings();
    });
}

QCoro::Task<void> SettingsDao::write(SettingsCompanion changes, std::function<void()> check) const {
    const SettingsTable& settings = db_.settings();
    // The check runs in the job, so a refusal reaches the caller through the task like any failure.
    return db_.run([&settings, changes = std::move(changes), check = std::move(check)](SqlConnection& c) {
        if (check) check();
        upsertSettings(c, settings, changes);
    });
}

QCoro::Task<void> SettingsDao::setBusinessHours(int startHour, int endHour) const {
    SettingsCompanion changes;
    changes.businessDayStartHour = qint64(startHour);
    changes.businessDayEndHour = qint64(endHour);
    return write(std::move(changes), [startHour, endHour] {
        checkRange(startHour, 0, 23, "startHour");
        checkRange(endHour, 0, 23, "endHour");
        if (endHour < startHour)
            throw ArgumentError(QString::number(endHour), QStringLiteral("endHour"),
                                QStringLiteral("Must be greater than or equal to startHour"));
    });
}

QCoro::Task<void> SettingsDao::setJoinOverlayLeadMinutes(int minutes) const {
    SettingsCompanion changes;
    changes.joinOverlayLeadMinutes = qint64(minutes);
    return write(std::move(changes), [minutes] { checkRange(minutes, 0, 60, "minutes"); });
}

QCoro::Task<void> SettingsDao::setFullScreenJoinOverlayEnabled(bool enabled) const {
    SettingsCompanion changes;
    changes.fullScreenJoinOverlayEnabled = enabled;
    return write(std::move(changes));
}

QCoro::Task<void> SettingsDao::setSuppressJoinOverlayWhenNotAttending(bool enabled) const {
    SettingsCompanion changes;
    changes.suppressJoinOverlayWhenNotAttending = enabled;
    return write(std::move(changes));
}

QCoro::Task<void> SettingsDao::setThemeMode(ThemeMode mode) const {
    SettingsCompanion changes;
    changes.themeMode = themeModeName(mode);
    return write(std::move(changes));
}

QCoro::Task<void> SettingsDao::setCaptureLastMode(CaptureMode mode) const {
    SettingsCompanion changes;
    changes.captureLastMode = captureModeName(mode);
    return write(std::move(changes));
}

QCoro::Task<void> SettingsDao::setCaptureLastProjectId(const std::optional<QString>& projectId) const {
    SettingsCompanion changes;
    changes.captureLastProjectId = projectId;
    return write(std::move(changes));
}

QCoro::Task<void> SettingsDao::setAiAssistEnabled(bool enabled) const {
    SettingsCompanion changes;
    changes.aiAssistEnabled = enabled;
    return write(std::move(changes));
}

QCoro::Task<void> SettingsDao::setAiFeatureEnabled(AiFeature feature, bool enabled) const {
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
    return write(std::move(changes));
}

QCoro::Task<void> SettingsDao::setMcpServerEnabled(bool enabled) const {
    SettingsCompanion changes;
    changes.mcpServerEnabled = enabled;
    return write(std::move(changes));
}

QCoro::Task<void> SettingsDao::setMcpAllowWrites(bool enabled) const {
    SettingsCompanion changes;
    changes.mcpAllowWrites = enabled;
    return write(std::move(changes));
}

QCoro::Task<void> SettingsDao::setReadLaterAutomationHintShown() const {
    SettingsCompanion changes;
    changes.readLaterAutomationHintShown = true;
    return write(std::move(changes));
}

QCoro::Task<void> SettingsDao::setNudgesQuiet(bool quiet) const {
    SettingsCompanion changes;
    changes.nudgesQuiet = quiet;
    return write(std::move(changes));
}

QCoro::Task<void> SettingsDao::setNudgeEnabled(NudgeKind kind, bool enabled) const {
    SettingsCompanion changes;
    switch (kind) {
    case NudgeKind::overEstimate:
        changes.nudgeOverEstimateEnabled = enabled;
        break;
    case NudgeKind::preStandup:
        changes.nudgePreStandupEnabled = enabled;
        break;
    case NudgeKind::endOfDay:
        changes.nudgeEndOfDayEnabled = enabled;
        break;
    case NudgeKind::clockIn:
        changes.nudgeClockInEnabled = enabled;
        break;
    }
    return write(std::move(changes));
}

QCoro::Task<void> SettingsDao::setNudgeClockInDelayMinutes(int minutes) const {
    SettingsCompanion changes;
    changes.nudgeClockInDelayMinutes = qint64(minutes);
    return write(std::move(changes), [minutes] { checkRange(minutes, 0, 240, "minutes"); });
}

QCoro::Task<void> SettingsDao::setAwayDetectionEnabled(bool enabled) const {
    SettingsCompanion changes;
    changes.awayDetectionEnabled = enabled;
    return write(std::move(changes));
}

QCoro::Task<void> SettingsDao::setAwayThresholdMinutes(int minutes) const {
    SettingsCompanion changes;
    changes.awayThresholdMinutes = qint64(minutes);
    return write(std::move(changes), [minutes] { checkRange(minutes, 1, 120, "minutes"); });
}

QCoro::Task<void> SettingsDao::setActivitySuggestionsEnabled(bool enabled) const {
    SettingsCompanion changes;
    changes.activitySuggestionsEnabled = enabled;
    return write(std::move(changes));
}

QCoro::Task<void> SettingsDao::dismissMorningBriefing(const QDateTime& now) const {
    SettingsCompanion changes;
    changes.morningBriefingDismissedOn = localDayOf(now);
    return write(std::move(changes));
}

QCoro::Task<void> SettingsDao::restoreMorningBriefing() const {
    SettingsCompanion changes;
    changes.morningBriefingDismissedOn = std::nullopt;
    return write(std::move(changes));
}

QCoro::Task<void> SettingsDao::setWeeklyPlanningPromptWeekday(int weekday) const {
    SettingsCompanion changes;
    changes.weeklyPlanningPromptWeekday = qint64(weekday);
    return write(std::move(changes), [weekday] { checkRange(weekday, 0, 7, "weekday"); });
}

QCoro::Task<void> SettingsDao::markWeekPlanned(const QDateTime& weekStart,
                                               const std::optional<QString>& intentionNoteId) const {
    const SettingsTable& settings = db_.settings();
    const QDateTime week = localDayOf(weekStart);
    return db_.transaction([&settings, week, intentionNoteId](SqlConnection& c) {
        const std::optional<Setting> row =
            c.select(settings).where(settings.id == settingsRowId).getSingleOrNull();
        if (row && row->weeklyPlannedWeek && week < *row->weeklyPlannedWeek) return;
        SettingsCompanion changes;
        changes.weeklyPlannedWeek = week;
        changes.weeklyIntentionNoteId = intentionNoteId;
        upsertSettings(c, settings, std::move(changes));
    });
}

QCoro::Task<void> SettingsDao::restoreWeekPlanned(const std::optional<QDateTime>& week,
                                                  const std::optional<QString>& intentionNoteId) const {
    SettingsCompanion changes;
    changes.weeklyPlannedWeek = week ? std::optional<QDateTime>(localDayOf(*week)) : std::nullopt;
    changes.weeklyIntentionNoteId = intentionNoteId;
    return write(std::move(changes));
}

} // namespace orvel
