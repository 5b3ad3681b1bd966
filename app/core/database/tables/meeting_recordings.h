#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// One row per recording and transcription session of a meeting.
struct MeetingRecording {
    QString id;
    QString meetingId;
    std::optional<QDateTime> occurrenceStart;
    RecordingStatus status{};
    std::optional<QString> audioPath;
    std::optional<QString> locale;
    std::optional<QString> transcript;
    std::optional<QString> summary;
    std::optional<QString> actionItems;
    std::optional<QString> decisions;
    std::optional<QString> errorMessage;
    QDateTime startedAt;
    std::optional<QDateTime> stoppedAt;
    std::optional<QDateTime> completedAt;
    QDateTime createdAt;
    QDateTime updatedAt;
    ORVEL_ROW_RECORD(MeetingRecording);
};
size_t qHash(const MeetingRecording& row, size_t seed = 0);

struct MeetingRecordingsCompanion {
    ColumnValue<QString> id;
    ColumnValue<QString> meetingId;
    ColumnValue<QDateTime> occurrenceStart;
    ColumnValue<RecordingStatus> status;
    ColumnValue<QString> audioPath;
    ColumnValue<QString> locale;
    ColumnValue<QString> transcript;
    ColumnValue<QString> summary;
    ColumnValue<QString> actionItems;
    ColumnValue<QString> decisions;
    ColumnValue<QString> errorMessage;
    ColumnValue<QDateTime> startedAt;
    ColumnValue<QDateTime> stoppedAt;
    ColumnValue<QDateTime> completedAt;
    ColumnValue<QDateTime> createdAt;
    ColumnValue<QDateTime> updatedAt;
    ORVEL_COMPANION_RECORD(MeetingRecordingsCompanion);

    // For a new row: the required columns; set any other column on the result.
    static MeetingRecordingsCompanion insert(const QString& meetingId);
};

class MeetingRecordingsTable final
    : public Table<MeetingRecordingsTable, MeetingRecording, MeetingRecordingsCompanion> {
public:
    explicit MeetingRecordingsTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<QString> meetingId{this, "meeting_id"};
    Column<QDateTime> occurrenceStart{this, "occurrence_start"};
    Column<RecordingStatus> status{this, "status"};
    Column<QString> audioPath{this, "audio_path"};
    Column<QString> locale{this, "locale"};
    Column<QString> transcript{this, "transcript"};
    Column<QString> summary{this, "summary"};
    Column<QString> actionItems{this, "action_items"};
    Column<QString> decisions{this, "decisions"};
    Column<QString> errorMessage{this, "error_message"};
    Column<QDateTime> startedAt{this, "started_at"};
    Column<QDateTime> stoppedAt{this, "stopped_at"};
    Column<QDateTime> completedAt{this, "completed_at"};
    Column<QDateTime> createdAt{this, "created_at"};
    Column<QDateTime> updatedAt{this, "updated_at"};
};

} // namespace orvel
