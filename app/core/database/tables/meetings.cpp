#include "app/core/database/tables/meetings.h"

namespace orvel {

const TableSchema& MeetingsTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<Meeting, MeetingsCompanion>(
        QStringLiteral("meetings"), QStringLiteral("Meeting"), QStringLiteral("MeetingsCompanion"),
        {
            column<&Meeting::id, &MeetingsCompanion::id>("id").byGenId(),
            column<&Meeting::title, &MeetingsCompanion::title>("title"),
            column<&Meeting::startTime, &MeetingsCompanion::startTime>("start_time"),
            column<&Meeting::endTime, &MeetingsCompanion::endTime>("end_time"),
            column<&Meeting::location, &MeetingsCompanion::location>("location"),
            column<&Meeting::meetingLink, &MeetingsCompanion::meetingLink>("meeting_link"),
            column<&Meeting::googleCalendarUrl, &MeetingsCompanion::googleCalendarUrl>("google_calendar_url"),
            column<&Meeting::attendees, &MeetingsCompanion::attendees>("attendees"),
            column<&Meeting::noteId, &MeetingsCompanion::noteId>("note_id").references(
                QStringLiteral("notes (id) ON DELETE SET NULL")),
            column<&Meeting::projectId, &MeetingsCompanion::projectId>("project_id")
                .references(QStringLiteral("projects (id) ON DELETE SET NULL")),
            column<&Meeting::origin, &MeetingsCompanion::origin>("origin").defaultsTo("native"),
            column<&Meeting::externalId, &MeetingsCompanion::externalId>("external_id"),
            column<&Meeting::calendarSubscriptionId, &MeetingsCompanion::calendarSubscriptionId>(
                "calendar_subscription_id")
                .references(QStringLiteral("calendar_subscriptions (id) ON DELETE CASCADE")),
            column<&Meeting::etag, &MeetingsCompanion::etag>("etag"),
            column<&Meeting::iCalUid, &MeetingsCompanion::iCalUid>("i_cal_uid"),
            column<&Meeting::isAllDay, &MeetingsCompanion::isAllDay>("is_all_day").defaultsTo(false),
            column<&Meeting::eventType, &MeetingsCompanion::eventType>("event_type").defaultsTo("standard"),
            column<&Meeting::recurrence, &MeetingsCompanion::recurrence>("recurrence"),
            column<&Meeting::recurringMeetingId, &MeetingsCompanion::recurringMeetingId>(
                "recurring_meeting_id")
                .references(QStringLiteral("meetings (id) ON DELETE CASCADE")),
            column<&Meeting::originalStartTime, &MeetingsCompanion::originalStartTime>("original_start_time"),
            column<&Meeting::isCancelled, &MeetingsCompanion::isCancelled>("is_cancelled").defaultsTo(false),
            column<&Meeting::responseStatus, &MeetingsCompanion::responseStatus>("response_status"),
            column<&Meeting::attendanceIntent, &MeetingsCompanion::attendanceIntent>("attendance_intent"),
            column<&Meeting::status, &MeetingsCompanion::status>("status").defaultsTo("upcoming"),
            column<&Meeting::actualContributionSeconds, &MeetingsCompanion::actualContributionSeconds>(
                "actual_contribution_seconds"),
            column<&Meeting::createdAt, &MeetingsCompanion::createdAt>("created_at").byNow(),
            column<&Meeting::updatedAt, &MeetingsCompanion::updatedAt>("updated_at").byNow(),
        },
        {QStringLiteral("id")},
        {{QStringLiteral("calendar_subscription_id"), QStringLiteral("external_id")}});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(Meeting, MeetingsTable)
ORVEL_DEFINE_COMPANION_RECORD(MeetingsCompanion, MeetingsTable)

MeetingsCompanion MeetingsCompanion::insert(const QString& title, const QDateTime& startTime,
                                            const QDateTime& endTime) {
    MeetingsCompanion companion;
    companion.title = title;
    companion.startTime = startTime;
    companion.endTime = endTime;
    return companion;
}

} // namespace orvel
