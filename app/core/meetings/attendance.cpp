#include "app/core/meetings/attendance.h"

namespace orvel {

qint64 utcEpochSeconds(const QDateTime& instant) {
    // Integer division truncates toward zero, as the key's definition asks.
    return instant.toMSecsSinceEpoch() / 1000;
}

QString attendanceOccurrenceKey(const QString& meetingId, const QDateTime& occurrenceStart) {
    return meetingId + u'@' + QString::number(utcEpochSeconds(occurrenceStart));
}

OccurrenceAttendanceMap buildOccurrenceAttendanceMap(const std::vector<MeetingAttendance>& rows) {
    OccurrenceAttendanceMap map;
    map.reserve(qsizetype(rows.size()));
    for (const MeetingAttendance& row : rows)
        map.insert(attendanceOccurrenceKey(row.meetingId, row.occurrenceStart), row.intent);
    return map;
}

std::optional<AttendanceTarget> attendanceTargetFor(const Meeting& meeting,
                                                    const OccurrenceAttendanceMap& occurrenceAttendance) {
    if (meeting.isAllDay) return std::nullopt;
    AttendanceTarget target{meeting.id, meeting.startTime, meeting.recurrence.has_value(), std::nullopt};
    if (target.isOccurrence) {
        const auto found =
            occurrenceAttendance.constFind(attendanceOccurrenceKey(meeting.id, meeting.startTime));
        if (found != occurrenceAttendance.cend()) target.intent = *found;
    } else {
        target.intent = meeting.attendanceIntent;
    }
    return target;
}

ResolvedAttendance resolveAttendance(const Meeting& meeting,
                                     const OccurrenceAttendanceMap& occurrenceAttendance,
                                     const OccurrenceAttendanceMap& inferredIntents) {
    const std::optional<AttendanceTarget> target = attendanceTargetFor(meeting, occurrenceAttendance);
    if (!target) return {};
    if (target->intent) return {target->intent, false};
    const auto found = inferredIntents.constFind(attendanceOccurrenceKey(meeting.id, meeting.startTime));
    if (found == inferredIntents.cend()) return {};
    return {*found, true};
}

bool isUncommittedMeeting(const Meeting& meeting, const OccurrenceAttendanceMap& occurrenceAttendance) {
    if (meeting.responseStatus == CalendarResponseStatus::tentative) return true;
    const std::optional<AttendanceTarget> target = attendanceTargetFor(meeting, occurrenceAttendance);
    return target && target->intent == AttendanceIntent::notAttended;
}

} // namespace orvel
