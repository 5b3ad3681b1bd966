#include "app/core/meetings/google_event_mapper.h"

#include "app/core/time/local_day.h"
#include "app/core/time/meeting_time.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

namespace orvel::GoogleEventMapper {

namespace {

MeetingEventType meetingEventType(GoogleEventType type) {
    switch (type) {
    case GoogleEventType::standard:
        return MeetingEventType::standard;
    case GoogleEventType::outOfOffice:
        return MeetingEventType::outOfOffice;
    case GoogleEventType::focusTime:
        return MeetingEventType::focusTime;
    case GoogleEventType::workingLocation:
        return MeetingEventType::workingLocation;
    case GoogleEventType::birthday:
        return MeetingEventType::birthday;
    case GoogleEventType::fromGmail:
        return MeetingEventType::fromGmail;
    }
    return MeetingEventType::standard;
}

QString titleOr(const std::optional<QString>& title, const QString& fallback) {
    const QString trimmed = title.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

// An all-day event is stored by its calendar days; a timed one by its instants.
QDateTime storedTime(const QDateTime& time, bool allDay) {
    if (allDay) return MeetingTime::allDayStart(localDate(time));
    return time.toUTC();
}

// The recurrence lines, led by the zone line for a timed series whose zone is known.
std::optional<QString> recurrenceOf(const GoogleCalendarEvent& event) {
    if (!event.recurrence || event.allDay || !event.startTimeZone) return event.recurrence;
    const QTimeZone zone(event.startTimeZone->toUtf8());
    if (!zone.isValid() || !event.start.isValid()) return event.recurrence;
    const QString localStart = event.start.toTimeZone(zone).toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    return QStringLiteral("DTSTART;TZID=%1:%2\n%3").arg(*event.startTimeZone, localStart, *event.recurrence);
}

// The columns a master, a single event and a moved exception share.
MeetingsCompanion eventColumns(const GoogleCalendarEvent& event, const QString& subscriptionId) {
    MeetingsCompanion row;
    row.title = titleOr(event.title, QStringLiteral("Untitled event"));
    if (event.start.isValid()) row.startTime = storedTime(event.start, event.allDay);
    if (event.end.isValid()) row.endTime = storedTime(event.end, event.allDay);
    row.origin = MeetingOrigin::google;
    row.isAllDay = event.allDay;
    row.eventType = meetingEventType(event.eventType);
    row.location = event.location;
    row.meetingLink = event.meetingLink;
    row.googleCalendarUrl = event.htmlLink;
    row.attendees = attendeesJson(event.attendees);
    row.responseStatus = event.selfResponse;
    row.externalId = event.eventId;
    row.calendarSubscriptionId = subscriptionId;
    row.etag = event.etag;
    row.iCalUid = event.iCalUid;
    return row;
}

} // namespace

std::optional<QString> attendeesJson(const std::vector<GoogleCalendarAttendee>& attendees) {
    if (attendees.empty()) return std::nullopt;
    QJsonArray list;
    for (const GoogleCalendarAttendee& attendee : attendees) {
        QJsonObject entry{{QStringLiteral("email"), attendee.email}};
        if (attendee.displayName && !attendee.displayName->isEmpty())
            entry.insert(QStringLiteral("displayName"), *attendee.displayName);
        list.append(entry);
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

MeetingsCompanion toMeetingCompanion(const GoogleCalendarEvent& event, const QString& subscriptionId) {
    MeetingsCompanion row = eventColumns(event, subscriptionId);
    row.recurrence = recurrenceOf(event);
    return row;
}

MeetingsCompanion toExceptionCompanion(const GoogleCalendarEvent& event, const QString& masterMeetingId,
                                       const QString& subscriptionId) {
    if (!event.cancelledOccurrence) {
        MeetingsCompanion row = eventColumns(event, subscriptionId);
        row.recurringMeetingId = masterMeetingId;
        row.originalStartTime =
            event.originalStart ? std::optional(event.originalStart->toUTC()) : std::nullopt;
        return row;
    }
    MeetingsCompanion row;
    row.title = titleOr(event.title, QStringLiteral("Cancelled occurrence"));
    const QDateTime start = event.originalStart ? *event.originalStart : event.start;
    // With no time at all the row keeps its times; calendar sync skips such an exception anyway.
    if (start.isValid()) {
        row.startTime = start.toUTC();
        row.endTime = start.toUTC();
    }
    row.origin = MeetingOrigin::google;
    row.externalId = event.eventId;
    row.calendarSubscriptionId = subscriptionId;
    row.etag = event.etag;
    row.iCalUid = event.iCalUid;
    row.recurringMeetingId = masterMeetingId;
    row.originalStartTime = event.originalStart ? std::optional(event.originalStart->toUTC()) : std::nullopt;
    row.isCancelled = true;
    return row;
}

} // namespace orvel::GoogleEventMapper
