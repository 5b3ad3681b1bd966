#include "app/core/database/tables/meeting_recordings.h"

namespace orvel {

const TableSchema& MeetingRecordingsTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<MeetingRecording, MeetingRecordingsCompanion>(
        QStringLiteral("meeting_recordings"), QStringLiteral("MeetingRecording"),
        QStringLiteral("MeetingRecordingsCompanion"),
        {
            column<&MeetingRecording::id, &MeetingRecordingsCompanion::id>("id").byGenId(),
            column<&MeetingRecording::meetingId, &MeetingRecordingsCompanion::meetingId>("meeting_id")
                .references(QStringLiteral("meetings (id) ON DELETE CASCADE")),
            column<&MeetingRecording::occurrenceStart, &MeetingRecordingsCompanion::occurrenceStart>(
                "occurrence_start"),
            column<&MeetingRecording::status, &MeetingRecordingsCompanion::status>("status").defaultsTo(
                "recording"),
            column<&MeetingRecording::audioPath, &MeetingRecordingsCompanion::audioPath>("audio_path"),
            column<&MeetingRecording::locale, &MeetingRecordingsCompanion::locale>("locale"),
            column<&MeetingRecording::transcript, &MeetingRecordingsCompanion::transcript>("transcript"),
            column<&MeetingRecording::summary, &MeetingRecordingsCompanion::summary>("summary"),
            column<&MeetingRecording::actionItems, &MeetingRecordingsCompanion::actionItems>("action_items"),
            column<&MeetingRecording::decisions, &MeetingRecordingsCompanion::decisions>("decisions"),
            column<&MeetingRecording::errorMessage, &MeetingRecordingsCompanion::errorMessage>(
                "error_message"),
            column<&MeetingRecording::startedAt, &MeetingRecordingsCompanion::startedAt>("started_at")
                .byNow(),
            column<&MeetingRecording::stoppedAt, &MeetingRecordingsCompanion::stoppedAt>("stopped_at"),
            column<&MeetingRecording::completedAt, &MeetingRecordingsCompanion::completedAt>("completed_at"),
            column<&MeetingRecording::createdAt, &MeetingRecordingsCompanion::createdAt>("created_at")
                .byNow(),
            column<&MeetingRecording::updatedAt, &MeetingRecordingsCompanion::updatedAt>("updated_at")
                .byNow(),
        },
        {QStringLiteral("id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(MeetingRecording, MeetingRecordingsTable)
ORVEL_DEFINE_COMPANION_RECORD(MeetingRecordingsCompanion, MeetingRecordingsTable)

MeetingRecordingsCompanion MeetingRecordingsCompanion::insert(const QString& meetingId) {
    MeetingRecordingsCompanion companion;
    companion.meetingId = meetingId;
    return companion;
}

} // namespace orvel
