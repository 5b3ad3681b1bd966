#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/ai_feature.h"
#include "app/core/database/capture_mode.h"
#include "app/core/database/nudge_kind.h"
#include "app/core/database/tables/settings.h"
#include "app/core/database/theme_mode.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

class AppDatabase;

// The settings as readers see them before anything was saved: every column at its default, created_at
// and updated_at both now.
Setting defaultSettings();

// The only reader and writer of the settings row "app". Every writer stores only its own columns and
// updated_at, creating the row on the first write; a value out of range raises ArgumentError (with the
// argument's name and "Must be a through b") through the returned task, and nothing is written.
class SettingsDao {
public:
    explicit SettingsDao(AppDatabase& db);

    // The row, or the defaults while there is none; re-emits whenever the settings change.
    Stream<Setting> watchSettings() const;

    // Hours 0 to 23, the end not before the start; checked start, end, then their order.
    QCoro::Task<void> setBusinessHours(int startHour, int endHour) const;
    QCoro::Task<void> setJoinOverlayLeadMinutes(int minutes) const; // 0 to 60
    QCoro::Task<void> setFullScreenJoinOverlayEnabled(bool enabled) const;
    QCoro::Task<void> setSuppressJoinOverlayWhenNotAttending(bool enabled) const;
    QCoro::Task<void> setThemeMode(ThemeMode mode) const;
    QCoro::Task<void> setCaptureLastMode(CaptureMode mode) const;
    // No id clears it; an id that names no project fails with SQLite's foreign-key error.
    QCoro::Task<void> setCaptureLastProjectId(const std::optional<QString>& projectId) const;
    QCoro::Task<void> setAiAssistEnabled(bool enabled) const;
    // The feature's own switch; the master switch keeps its value.
    QCoro::Task<void> setAiFeatureEnabled(AiFeature feature, bool enabled) const;
    QCoro::Task<void> setMcpServerEnabled(bool enabled) const;
    QCoro::Task<void> setMcpAllowWrites(bool enabled) const;
    QCoro::Task<void> setReadLaterAutomationHintShown() const;
    QCoro::Task<void> setNudgesQuiet(bool quiet) const;
    QCoro::Task<void> setNudgeEnabled(NudgeKind kind, bool enabled) const;
    QCoro::Task<void> setNudgeClockInDelayMinutes(int minutes) const; // 0 to 240
    QCoro::Task<void> setAwayDetectionEnabled(bool enabled) const;
    QCoro::Task<void> setAwayThresholdMinutes(int minutes) const; // 1 to 120
    QCoro::Task<void> setActivitySuggestionsEnabled(bool enabled) const;
    // Puts the morning briefing away for the local day of `now`.
    QCoro::Task<void> dismissMorningBriefing(const QDateTime& now) const;
    QCoro::Task<void> restoreMorningBriefing() const;
    QCoro::Task<void> setWeeklyPlanningPromptWeekday(int weekday) const; // 0 never, 1 Monday to 7 Sunday

    // Records the week (its local day) as planned with its intention note, in one transaction; a week
    // older than the one stored changes nothing, the same week again replaces the note (none clears it).
    QCoro::Task<void> markWeekPlanned(const QDateTime& weekStart,
                                      const std::optional<QString>& intentionNoteId = std::nullopt) const;
    // The undo of skipping a week: puts back the planned week and note read before markWeekPlanned.
    QCoro::Task<void> restoreWeekPlanned(const std::optional<QDateTime>& week,
                                         const std::optional<QString>& intentionNoteId) const;

private:
    // Upserts row "app" with the present columns of `changes` and a fresh updated_at, after `check`.
    QCoro::Task<void> write(SettingsCompanion changes, std::function<void()> check = {}) const;

    AppDatabase& db_;
};

} // namespace orvel
