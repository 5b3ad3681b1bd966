#include "app/core/report/attendance_reconciliation.h"

#include "app/core/meetings/meeting_contribution.h"
#include "app/core/state/clock.h"

#include <cmath>

namespace orvel {

namespace {

// Whole seconds of [a, b) inside [start, end), truncated; 0 when they do not overlap. On epoch
// milliseconds: comparing a local meeting time with UTC entries as QDateTimes converts on every
// comparison, and a week's reconciliation makes about a hundred thousand of them.
qint64 overlapSeconds(qint64 a, qint64 b, qint64 start, qint64 end) {
    const qint64 from = std::max(a, start);
    const qint64 to = std::min(b, end);
    return to > from ? (to - from) / 1000 : 0;
}

double shareOf(qint64 seconds, qint64 length) {
    if (length <= 0 || seconds <= 0) return 0;
    return std::min(1.0, double(seconds) / double(length));
}

bool within(const QDateTime& instant, const QDateTime& from, const QDateTime& to) {
    return instant >= from && instant <= to;
}

} // namespace

QString attendanceSignalDescription(AttendanceSignal signal) {
    switch (signal) {
    case AttendanceSignal::recording:
        return QStringLiteral("You recorded it");
    case AttendanceSignal::timerOnMeetingProject:
        return QStringLiteral("A timer ran on its project");
    case AttendanceSignal::timerOnOtherProject:
        return QStringLiteral("A timer ran on other work");
    case AttendanceSignal::meetingNote:
        return QStringLiteral("Its note was written in");
    case AttendanceSignal::clockedIn:
        return QStringLiteral("You were clocked in");
    case AttendanceSignal::notClockedIn:
        return QStringLiteral("You were not clocked in");
    }
    return {};
}

AttendanceInference inferAttendance(const AttendanceEvidence& evidence) {
    double prior = 0.55;
    if (evidence.responseStatus) {
        switch (*evidence.responseStatus) {
        case CalendarResponseStatus::declined:
            prior = 0.05;
            break;
        case CalendarResponseStatus::tentative:
            prior = 0.4;
            break;
        case CalendarResponseStatus::accepted:
            prior = 0.8;
            break;
        case CalendarResponseStatus::needsAction:
            break;
        }
    }
    if (evidence.optionalAttendance) prior = std::min(prior, 0.4);

    AttendanceInference inference;
    double logOdds = std::log(prior / (1 - prior));
    const auto add = [&](double weight, AttendanceSignal signal) {
        logOdds += weight;
        inference.attendanceSignals.push_back(signal);
    };
    if (evidence.recording) add(2.2, AttendanceSignal::recording);
    if (evidence.timerOnMeetingProjectShare >= 0.5)
        add(1.1, AttendanceSignal::timerOnMeetingProject);
    else if (evidence.timerOnOtherProjectShare >= 0.5)
        add(-0.9, AttendanceSignal::timerOnOtherProject);
    if (evidence.noteEdited) add(1.6, AttendanceSignal::meetingNote);
    if (evidence.clockedInShare) {
        if (*evidence.clockedInShare >= 0.5)
            add(0.3, AttendanceSignal::clockedIn);
        else if (*evidence.clockedInShare <= 0)
            add(-1.1, AttendanceSignal::notClockedIn);
    }
    inference.probability = 1 / (1 + std::exp(-logOdds));
    inference.disposition = inference.confidence() >= 0.8 ? AttendanceReconciliationDisposition::apply
                                                          : AttendanceReconciliationDisposition::ask;
    return inference;
}

AttendanceEvidence attendanceEvidenceFor(const MeetingWithProject& meeting, const QDateTime& start,
                                         const QDateTime& end, const std::vector<TimeEntry>& timeEntries,
                                         const std::vector<WorkSession>& workSessions,
                                         const std::vector<Note>& notes,
                                         const std::vector<MeetingRecording>& recordings,
                                         const QDateTime& now) {
    const Meeting& row = meeting.meeting;
    const qint64 length = start.secsTo(end);
    const qint64 startMs = start.toMSecsSinceEpoch(), endMs = end.toMSecsSinceEpoch();
    AttendanceEvidence evidence;
    evidence.responseStatus = row.responseStatus;
    evidence.optionalAttendance = meeting.optionalAttendanceDefault;

    if (row.projectId) {
        qint64 onProject = 0, onOther = 0;
        for (const TimeEntry& entry : timeEntries) {
            if (!entry.endedAt) continue; // a running timer says nothing yet
            const qint64 overlap = overlapSeconds(entry.startedAt.toMSecsSinceEpoch(),
                                                  entry.endedAt->toMSecsSinceEpoch(), startMs, endMs);
            if (overlap <= 0) continue;
            (entry.projectId == row.projectId ? onProject : onOther) += overlap;
        }
        evidence.timerOnMeetingProjectShare = shareOf(onProject, length);
        evidence.timerOnOtherProjectShare = shareOf(onOther, length);
    }

    if (!workSessions.empty()) {
        qint64 clocked = 0;
        const qint64 nowMs = now.toMSecsSinceEpoch();
        for (const WorkSession& session : workSessions)
            clocked += overlapSeconds(session.startedAt.toMSecsSinceEpoch(),
                                      session.endedAt ? session.endedAt->toMSecsSinceEpoch() : nowMs, startMs,
                                      endMs);
        evidence.clockedInShare = shareOf(clocked, length);
    }

    if (row.noteId) {
        const auto note =
            std::find_if(notes.begin(), notes.end(), [&](const Note& n) { return n.id == *row.noteId; });
        if (note != notes.end()) {
            const QDateTime until = end.addSecs(30 * 60);
            evidence.noteEdited =
                within(note->updatedAt, start, until) || within(note->createdAt, start, until);
        }
    }

    const QString occurrenceKey = attendanceOccurrenceKey(row.id, row.startTime);
    evidence.recording = std::any_of(recordings.begin(), recordings.end(), [&](const MeetingRecording& r) {
        if (r.meetingId != row.id) return false;
        return !r.occurrenceStart ||
               attendanceOccurrenceKey(r.meetingId, *r.occurrenceStart) == occurrenceKey;
    });
    return evidence;
}

WeekAttendanceReconciliation reconcileAttendance(const AttendanceReconciliationInput& input) {
    const QDateTime now = clockNow();
    WeekAttendanceReconciliation result;
    const OccurrenceAttendanceMap noInferences;
    for (const MeetingWithProject& meeting : input.meetings) {
        const Meeting& row = meeting.meeting;
        if (meetingIsOutsideContribution(meeting) || row.actualContributionSeconds) continue;
        const auto target = attendanceTargetFor(row, input.occurrenceAttendance);
        if (!target || target->intent) continue;
        const QDateTime start = row.startTime.toLocalTime();
        const QDateTime end = row.endTime.toLocalTime();
        if (end >= now || end <= start) continue;
        if (!(start < input.windowEnd && end > input.windowStart)) continue;

        AttendanceReconciliationEntry entry{
            .target = *target,
            .title = row.title,
            .start = start,
            .projectName = meeting.project ? std::optional(meeting.project->name) : std::nullopt,
            .inference = inferAttendance(attendanceEvidenceFor(meeting, start, end, input.timeEntries,
                                                               input.workSessions, input.notes,
                                                               input.recordings, now)),
        };
        const bool countsNow =
            meetingContributionSecondsInWindow(meeting, input.windowStart, input.windowEnd,
                                               input.occurrenceAttendance, noInferences) > 0;
        if (countsNow && entry.inference.probability >= 0.5) continue;

        if (entry.inference.disposition == AttendanceReconciliationDisposition::ask) {
            result.needsAnswer.push_back(std::move(entry));
            continue;
        }
        const QString key = attendanceOccurrenceKey(target->meetingId, target->occurrenceStart);
        const OccurrenceAttendanceMap inferred{{key, entry.intent()}};
        const bool countsWith =
            meetingContributionSecondsInWindow(meeting, input.windowStart, input.windowEnd,
                                               input.occurrenceAttendance, inferred) > 0;
        if (countsWith != countsNow) result.inferredIntents.insert(key, entry.intent());
        result.applied.push_back(std::move(entry));
    }
    const auto byStart = [](const AttendanceReconciliationEntry& a, const AttendanceReconciliationEntry& b) {
        return a.start < b.start;
    };
    std::stable_sort(result.applied.begin(), result.applied.end(), byStart);
    std::stable_sort(result.needsAnswer.begin(), result.needsAnswer.end(), byStart);
    return result;
}

} // namespace orvel
