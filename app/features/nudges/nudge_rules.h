#pragma once

#include "app/core/database/tables/settings.h"
#include "app/core/platform/nudge.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

// Which nudges are due at one instant, decided from a snapshot of the user's situation. Pure: nothing
// here posts, remembers or reads the database; the scheduler does that around it.

namespace orvel {

// The user's nudge switches, as the settings row holds them.
struct NudgePreferences {
    bool quiet = false;
    bool overEstimateEnabled = false;
    bool preStandupEnabled = false;
    bool endOfDayEnabled = false;
    bool clockInEnabled = false;
    std::chrono::minutes clockInDelay{30};

    bool enabled(NudgeKind kind) const;
    bool operator==(const NudgePreferences&) const = default;
};

NudgePreferences nudgePreferencesFrom(const Setting& setting);

// The task the timer runs.
struct RunningTaskSnapshot {
    QString taskId;
    QString title;
    std::optional<qint64> estimateMinutes;
    std::chrono::seconds trackedBefore{0}; // finished entries only
    QDateTime entryStart;

    // The tracked time including the running entry up to `now`.
    std::chrono::milliseconds trackedAt(const QDateTime& now) const;
    bool operator==(const RunningTaskSnapshot&) const = default;
};

// One of today's standup occurrences.
struct StandupMeeting {
    QString key; // the occurrence identity: the same for one meeting seen on several calendars
    QString title;
    QDateTime start;
    bool operator==(const StandupMeeting&) const = default;
};

// Everything the rules read, taken at one instant.
struct NudgeSnapshot {
    QDateTime now;
    NudgePreferences preferences;
    int businessDayStartHour = 8;
    int businessDayEndHour = 17;
    bool hasWorkSessionToday = false;
    std::optional<RunningTaskSnapshot> runningTask;
    std::vector<StandupMeeting> standups;

    // The local day of `now`, and that day at a whole local hour: calendar days, not 24-hour spans.
    QDateTime today() const;
    QDateTime todayAt(int hour) const;
};

// The nudges due at the snapshot's instant: over estimate, then each standup in list order, then end of
// day, then clock-in. Nothing while quiet.
std::vector<Nudge> dueNudges(const NudgeSnapshot& snapshot);

// Whether a meeting title names a standup: "Standup", "Team stand-up", "Daily Scrum"…
bool isStandupTitle(const QString& title);

// "25m", "2h", "1h 5m".
QString nudgeDurationLabel(std::chrono::milliseconds duration);
// "8 AM", "12 PM", "12 AM".
QString nudgeHourLabel(int hour);

} // namespace orvel
