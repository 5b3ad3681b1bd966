#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// One row per meeting, created in the app or mirrored from a calendar.
struct Meeting {
    QString id;
    QString title;
    QDateTime startTime;
    QDateTime endTime;
    std::optional<QString> location;
    std::optional<QString> meetingLink;
    std::optional<QString> googleCalendarUrl;
    std::optional<QString> attendees;
    std::optional<QString> noteId;
    std::optional<QString> projectId;
    MeetingOrigin origin{};
    std::optional<QString> externalId;
    std::optional<QString> calendarSubscriptionId;
    std::optional<QString> etag;
    std::optional<QString> iCalUid;
    bool isAllDay{};
    MeetingEventType eventType{};
    std::optional<QString> recurrence;
    std::optional<QString> recurringMeetingId;
    std::optional<QDateTime> originalStartTime;
    bool isCancelled{};
    std::optional<CalendarResponseStatus> responseStatus;
    std::optional<AttendanceIntent> attendanceIntent;
    MeetingStatus status{};
    std::optional<qint64> actualContributionSeconds;
    QDateTime createdAt;
    QDateTime updatedAt;
    ORVEL_ROW_RECORD(Meeting);
};
size_t qHash(const Meeting& row, size_t seed = 0);

struct MeetingsCompanion {
    ColumnValue<QString> id;
    ColumnValue<QString> title;
    ColumnValue<QDateTime> startTime;
    ColumnValue<QDateTime> endTime;
    ColumnValue<QString> location;
    ColumnValue<QString> meetingLink;
    ColumnValue<QString> googleCalendarUrl;
    ColumnValue<QString> attendees;
    ColumnValue<QString> noteId;
    ColumnValue<QString> projectId;
    ColumnValue<MeetingOrigin> origin;
    ColumnValue<QString> externalId;
    ColumnValue<QString> calendarSubscriptionId;
    ColumnValue<QString> etag;
    ColumnValue<QString> iCalUid;
    ColumnValue<bool> isAllDay;
    ColumnValue<MeetingEventType> eventType;
    ColumnValue<QString> recurrence;
    ColumnValue<QString> recurringMeetingId;
    ColumnValue<QDateTime> originalStartTime;
    ColumnValue<bool> isCancelled;
    ColumnValue<CalendarResponseStatus> responseStatus;
    ColumnValue<AttendanceIntent> attendanceIntent;
    ColumnValue<MeetingStatus> status;
    ColumnValue<qint64> actualContributionSeconds;
    ColumnValue<QDateTime> createdAt;
    ColumnValue<QDateTime> updatedAt;
    ORVEL_COMPANION_RECORD(MeetingsCompanion);

    // For a new row: the required columns; set any other column on the result.
    static MeetingsCompanion insert(const QString& title, const QDateTime& startTime,
                                    const QDateTime& endTime);
};

class MeetingsTable final : public Table<MeetingsTable, Meeting, MeetingsCompanion> {
public:
    explicit MeetingsTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<QString> title{this, "title"};
    Column<QDateTime> startTime{this, "start_time"};
    Column<QDateTime> endTime{this, "end_time"};
    Column<QString> location{this, "location"};
    Column<QString> meetingLink{this, "meeting_link"};
    Column<QString> googleCalendarUrl{this, "google_calendar_url"};
    Column<QString> attendees{this, "attendees"};
    Column<QString> noteId{this, "note_id"};
    Column<QString> projectId{this, "project_id"};
    Column<MeetingOrigin> origin{this, "origin"};
    Column<QString> externalId{this, "external_id"};
    Column<QString> calendarSubscriptionId{this, "calendar_subscription_id"};
    Column<QString> etag{this, "etag"};
    Column<QString> iCalUid{this, "i_cal_uid"};
    Column<bool> isAllDay{this, "is_all_day"};
    Column<MeetingEventType> eventType{this, "event_type"};
    Column<QString> recurrence{this, "recurrence"};
    Column<QString> recurringMeetingId{this, "recurring_meeting_id"};
    Column<QDateTime> originalStartTime{this, "original_start_time"};
    Column<bool> isCancelled{this, "is_cancelled"};
    Column<CalendarResponseStatus> responseStatus{this, "response_status"};
    Column<AttendanceIntent> attendanceIntent{this, "attendance_intent"};
    Column<MeetingStatus> status{this, "status"};
    Column<qint64> actualContributionSeconds{this, "actual_contribution_seconds"};
    Column<QDateTime> createdAt{this, "created_at"};
    Column<QDateTime> updatedAt{this, "updated_at"};
};

} // namespace orvel
