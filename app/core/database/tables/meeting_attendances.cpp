#include "app/core/database/tables/meeting_attendances.h"

namespace orvel {

const TableSchema& MeetingAttendancesTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<MeetingAttendance, MeetingAttendancesCompanion>(
        QStringLiteral("meeting_attendances"), QStringLiteral("MeetingAttendance"),
        QStringLiteral("MeetingAttendancesCompanion"),
        {
            column<&MeetingAttendance::meetingId, &MeetingAttendancesCompanion::meetingId>("meeting_id")
                .references(QStringLiteral("meetings (id) ON DELETE CASCADE")),
            column<&MeetingAttendance::occurrenceStart, &MeetingAttendancesCompanion::occurrenceStart>(
                "occurrence_start"),
            column<&MeetingAttendance::intent, &MeetingAttendancesCompanion::intent>("intent"),
            column<&MeetingAttendance::updatedAt, &MeetingAttendancesCompanion::updatedAt>("updated_at")
                .byNow(),
        },
        {QStringLiteral("meeting_id"), QStringLiteral("occurrence_start")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(MeetingAttendance, MeetingAttendancesTable)
ORVEL_DEFINE_COMPANION_RECORD(MeetingAttendancesCompanion, MeetingAttendancesTable)

MeetingAttendancesCompanion MeetingAttendancesCompanion::insert(const QString& meetingId,
                                                                const QDateTime& occurrenceStart,
                                                                AttendanceIntent intent) {
    MeetingAttendancesCompanion companion;
    companion.meetingId = meetingId;
    companion.occurrenceStart = occurrenceStart;
    companion.intent = intent;
    return companion;
}

} // namespace orvel
