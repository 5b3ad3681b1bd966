#pragma once

#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/tables/meeting_recordings.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/database/tables/work_sessions.h"
#include "app/core/meetings/attendance.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

// Settling whether the user attended past meetings they never answered, from what they did meanwhile.
// The inferred intents feed resolveAttendance wherever a meeting's counted time is worked out (the weekly
// report, the day replay, the untracked gaps); the entries feed the report's attendance card.
// No language model and no titles, bodies or attendee lists: a small log-odds model over structured
// evidence (the calendar answer, a recording, tracked time, an edited note, work-session overlap).

namespace orvel {

enum class AttendanceSignal {
    recording,
    timerOnMeetingProject,
    timerOnOtherProject,
    meetingNote,
    clockedIn,
    notClockedIn,
};

// What the user is shown for a signal ("You recorded it").
QString attendanceSignalDescription(AttendanceSignal signal);

enum class AttendanceReconciliationDisposition { apply, ask };

// What one past meeting left behind.
struct AttendanceEvidence {
    std::optional<CalendarResponseStatus> responseStatus;
    bool optionalAttendance = false; // the meeting's calendar marks attendance optional by default
    bool recording = false;
    double timerOnMeetingProjectShare = 0; // of the meeting, by finished entries on its project
    double timerOnOtherProjectShare = 0;   // by finished entries on other work
    bool noteEdited = false;
    std::optional<double> clockedInShare; // none without any work session
    bool operator==(const AttendanceEvidence&) const = default;
};

struct AttendanceInference {
    double probability = 0; // of attendance
    AttendanceReconciliationDisposition disposition = AttendanceReconciliationDisposition::ask;
    std::vector<AttendanceSignal> attendanceSignals; // in the order they were found ("signals" is Qt's)

    double confidence() const { return std::max(probability, 1 - probability); }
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

// The probability that the user attended, and whether it is sure enough to settle without asking.
AttendanceInference inferAttendance(const AttendanceEvidence& evidence);

// The evidence of one meeting whose local span is [start, end); open work sessions run until `now`.
AttendanceEvidence attendanceEvidenceFor(const MeetingWithProject& meeting, const QDateTime& start,
                                         const QDateTime& end, const std::vector<TimeEntry>& timeEntries,
                                         const std::vector<WorkSession>& workSessions,
                                         const std::vector<Note>& notes,
                                         const std::vector<MeetingRecording>& recordings,
                                         const QDateTime& now);

// The window's past, unanswered meetings settled or listed for an answer, as of the replaceable clock.
// A meeting already counting with evidence that agrees gives no entry; an applied inference is kept in
// the map only when it changes whether the meeting counts.
WeekAttendanceReconciliation reconcileAttendance(const AttendanceReconciliationInput& input);

} // namespace orvel
