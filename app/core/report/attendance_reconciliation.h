#pragma once

#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/tables/meeting_recordings.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/database/tables/work_sessions.h"
#include "app/core/meetings/attendance.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// Settling whether the user attended past meetings they never answered, from what they did meanwhile.
// The inferred intents feed resolveAttendance wherever a meeting's counted time is worked out (the weekly
// report, the day replay, the untracked gaps); the entries feed the report's attendance card.
//
// Only the values live here for now: reconcileAttendance infers nothing yet and returns the empty
// reconciliation, so every meeting counts by the user's own answers.

namespace orvel {

enum class AttendanceSignal {
    recording,
    timerOnMeetingProject,
    timerOnOtherProject,
    meetingNote,
    clockedIn,
    notClockedIn,
};

enum class AttendanceReconciliationDisposition { apply, ask };

struct AttendanceInference {
    double probability = 0; // of attendance
    AttendanceReconciliationDisposition disposition = AttendanceReconciliationDisposition::ask;
    std::vector<AttendanceSignal> attendanceSignals; // in the order they were found ("signals" is Qt's)
    bool operator==(const AttendanceInference&) const = default;
};

struct AttendanceReconciliationEntry {
    AttendanceTarget target;
    QString title;
    QDateTime start; // local start of the occurrence
    std::optional<QString> projectName;
    AttendanceInference inference;

    AttendanceIntent intent() const {
        return inference.probability >= 0.5 ? AttendanceIntent::attended : AttendanceIntent::notAttended;
    }
    bool operator==(const AttendanceReconciliationEntry&) const = default;
};

// One week's reconciliation; the default value is the empty one.
struct WeekAttendanceReconciliation {
    OccurrenceAttendanceMap inferredIntents; // by attendanceOccurrenceKey
    std::vector<AttendanceReconciliationEntry> applied;
    std::vector<AttendanceReconciliationEntry> needsAnswer;
    bool operator==(const WeekAttendanceReconciliation&) const = default;
};

// What the reconciliation of a window reads: the window's meetings (one record per occurrence of a
// series), notes touched in it, the per-occurrence answers, recordings started in it, time entries and
// work sessions, and the window's local bounds.
struct AttendanceReconciliationInput {
    std::vector<MeetingWithProject> meetings;
    std::vector<Note> notes;
    OccurrenceAttendanceMap occurrenceAttendance;
    std::vector<MeetingRecording> recordings;
    std::vector<TimeEntry> timeEntries;
    QDateTime windowEnd;
    QDateTime windowStart;
    std::vector<WorkSession> workSessions;
};

WeekAttendanceReconciliation reconcileAttendance(const AttendanceReconciliationInput& input);

} // namespace orvel
