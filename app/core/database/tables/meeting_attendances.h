#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// The attendance intent of one occurrence of a meeting.
struct MeetingAttendance {
    QString meetingId;
    QDateTime occurrenceStart;
    AttendanceIntent intent{};
    QDateTime updatedAt;
    ORVEL_ROW_RECORD(MeetingAttendance);
};
size_t qHash(const MeetingAttendance& row, size_t seed = 0);

struct MeetingAttendancesCompanion {
    ColumnValue<QString> meetingId;
    ColumnValue<QDateTime> occurrenceStart;
    ColumnValue<AttendanceIntent> intent;
    ColumnValue<QDateTime> updatedAt;
    ORVEL_COMPANION_RECORD(MeetingAttendancesCompanion);

    // For a new row: the required columns; set any other column on the result.
    static MeetingAttendancesCompanion insert(const QString& meetingId, const QDateTime& occurrenceStart,
                                              AttendanceIntent intent);
};

class MeetingAttendancesTable final
    : public Table<MeetingAttendancesTable, MeetingAttendance, MeetingAttendancesCompanion> {
public:
    explicit MeetingAttendancesTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> meetingId{this, "meeting_id"};
    Column<QDateTime> occurrenceStart{this, "occurrence_start"};
    Column<AttendanceIntent> intent{this, "intent"};
    Column<QDateTime> updatedAt{this, "updated_at"};
};

} // namespace orvel
