#include "app/core/meetings/meeting_contribution.h"

#include "app/core/time/meeting_time.h"

namespace orvel {

bool meetingIsOutsideContribution(const MeetingWithProject& meeting) {
    const Meeting& row = meeting.meeting;
    if (row.isCancelled) return true;
    if (row.eventType == MeetingEventType::workingLocation || row.eventType == MeetingEventType::outOfOffice)
        return true;
    const bool hasActual = row.actualContributionSeconds.has_value();
    if (row.isAllDay && !hasActual) return true;
    return row.responseStatus == CalendarResponseStatus::declined && !hasActual;
}

qint64 meetingContributionSecondsInWindow(const MeetingWithProject& meeting, const QDateTime& windowStart,
                                          const QDateTime& windowEnd,
                                          const OccurrenceAttendanceMap& occurrenceAttendance,
                                          const OccurrenceAttendanceMap& inferredAttendance) {
    if (meetingIsOutsideContribution(meeting)) return 0;
    const Meeting& row = meeting.meeting;
    const bool hasActual = row.actualContributionSeconds.has_value();
    const auto intent = resolveAttendance(row, occurrenceAttendance, inferredAttendance).intent;
    if (!hasActual && intent == AttendanceIntent::notAttended) return 0;
    const bool uncommitted =
        row.responseStatus == CalendarResponseStatus::tentative || meeting.optionalAttendanceDefault;
    if (uncommitted && !hasActual && intent != AttendanceIntent::attended) return 0;
    // Whole seconds, truncated toward zero.
    const qint64 contribution = effectiveContribution(row).count() / 1000;
    return contributionSecondsInWindow(row.startTime, row.endTime, contribution, windowStart, windowEnd);
}

} // namespace orvel
