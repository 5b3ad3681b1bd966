#pragma once

#include "app/core/activity/activity_evidence.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/daos/untracked_gap_dismissals_dao.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/work_sessions.h"
#include "app/core/meetings/attendance.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

// The stretches of a working day that neither a meeting nor a time entry covers, each explained by a small
// score model over structured signals: a break, a meeting that ran over, work that went on after the timer
// stopped, or switching gears. No title or note body is read. Gaps that are surely a break or a switch
// are dropped unless the activity samples point at something to log. Pure functions over values.

namespace orvel {

enum class GapKind { breakTaken, meetingOverran, undertrackedPreviousTask, contextSwitch };

// "Break", "Meeting ran over", "Kept working", "Switching gears".
QString gapKindLabel(GapKind kind);

// What borders a gap on one side.
enum class GapBoundary { meeting, timeEntry, nothing };

struct GapEvidence {
    std::chrono::milliseconds duration{0};
    GapBoundary boundaryBefore = GapBoundary::nothing;
    GapBoundary boundaryAfter = GapBoundary::nothing;
    bool sameWorkBothSides = false;
    bool noteEdited = false;
    std::optional<double> clockedInShare; // none without work sessions
    bool withinBusinessHours = false;
    bool overlapsLunch = false;
    std::optional<double> activityShare; // none without activity evidence
    bool operator==(const GapEvidence&) const = default;
};

struct GapClassification {
    GapKind kind = GapKind::breakTaken;
    std::map<GapKind, double> shares; // only the kinds that were scored

    double confidence() const;
    // A sure break or switch: not worth asking about.
    bool leaveWithoutAsking() const;
    bool operator==(const GapClassification&) const = default;
};

// The meeting before a gap.
struct GapMeetingRef {
    QString meetingId;
    QString title;
    std::optional<QString> projectId;
    bool recurring = false;
    QDateTime start; // local
    bool operator==(const GapMeetingRef&) const = default;
};

// The time entry before a gap.
struct GapTaskRef {
    std::optional<QString> taskId;
    std::optional<QString> projectId;
    QString title; // the task's, else the project's name, else "Unassigned"
    bool operator==(const GapTaskRef&) const = default;
};

struct UntrackedGap {
    QDateTime start; // local
    QDateTime end;
    GapClassification classification;
    // At most one of the two is set.
    std::optional<GapMeetingRef> meetingBefore;
    std::optional<GapTaskRef> taskBefore;
    std::optional<ActivityEvidence> activity;

    std::chrono::milliseconds duration() const { return std::chrono::milliseconds(start.msecsTo(end)); }
    bool operator==(const UntrackedGap&) const = default;
};

using ActivityEvidenceCallback =
    std::function<std::optional<ActivityEvidence>(const QDateTime&, const QDateTime&)>;

struct UntrackedGapsInput {
    ActivityEvidenceCallback activityEvidence; // empty when activity suggestions are off
    int businessEndHour = 17;
    int businessStartHour = 9;
    QDateTime day; // the local day
    std::vector<DismissedGap> dismissals;
    OccurrenceAttendanceMap inferredIntents;
    bool outOfOffice = false;                 // the day's replay has out-of-office events
    std::vector<MeetingWithProject> meetings; // of the week
    std::vector<Note> notes;                  // touched on the day
    QDateTime now;
    OccurrenceAttendanceMap occurrenceAttendance;
    std::vector<TimeEntryWithTaskAndProject> timeEntries; // from the day before to the end of the day
    std::vector<WorkSession> workSessions;                // of the week
};

// The day's gaps of ten minutes or more, in time order. A gap that reaches the present is still open and
// not listed; nor is one wholly inside a dismissed stretch, or the start of the day before anything was
// tracked unless the activity samples point somewhere.
std::vector<UntrackedGap> findUntrackedGaps(const UntrackedGapsInput& input);

struct GapEvidenceInput {
    std::optional<double> activityShare;
    GapBoundary boundaryAfter = GapBoundary::nothing;
    std::optional<QString> afterTaskId;
    GapBoundary boundaryBefore = GapBoundary::nothing;
    std::optional<QString> beforeTaskId;
    int businessEndHour = 17;
    int businessStartHour = 9;
    QDateTime start;
    QDateTime end;
    std::span<const Note> notes;
    QDateTime now; // open work sessions run until now
    std::span<const WorkSession> workSessions;
};

GapEvidence gapEvidenceFor(const GapEvidenceInput& input);
GapClassification classifyGap(const GapEvidence& evidence);

} // namespace orvel
