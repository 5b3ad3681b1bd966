#pragma once

// Small Google Calendar API v3 answers, shaped as the API sends them.

#include <QJsonDocument>
#include <QJsonObject>

namespace orvel::test {

inline QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

// One events page holding one item of each kind the reader must tell apart.
inline const char* const eventsPage = R"json({
  "kind": "calendar#events",
  "nextPageToken": "page-2",
  "nextSyncToken": "sync-1",
  "items": [
    {
      "id": "standup", "etag": "\"e1\"", "status": "confirmed", "iCalUID": "standup@google.com",
      "summary": "  Standup  ", "location": "Room 4", "htmlLink": "https://www.google.com/calendar/event?eid=s1",
      "description": "Backup: https://acme.zoom.us/j/555",
      "start": { "dateTime": "2024-01-08T10:00:00-05:00", "timeZone": "America/New_York" },
      "end": { "dateTime": "2024-01-08T10:30:00-05:00", "timeZone": "America/New_York" },
      "recurrence": ["RRULE:FREQ=WEEKLY;BYDAY=MO", "EXDATE;TZID=America/New_York:20240115T100000"],
      "attendees": [
        { "email": "ann@example.com", "displayName": "Ann", "responseStatus": "declined" },
        { "displayName": "Room without e-mail", "resource": true },
        { "email": "me@example.com", "self": true, "responseStatus": "accepted" }
      ],
      "conferenceData": { "entryPoints": [
        { "entryPointType": "phone", "uri": "tel:+1-555-0100" },
        { "entryPointType": "video", "uri": "https://meet.google.com/abc-defg-hij" }
      ] }
    },
    {
      "id": "standup_20240122T150000Z", "etag": "\"e2\"", "status": "cancelled",
      "recurringEventId": "standup", "iCalUID": "standup@google.com", "summary": "Standup",
      "originalStartTime": { "dateTime": "2024-01-22T10:00:00-05:00", "timeZone": "America/New_York" }
    },
    { "id": "gone", "etag": "\"e3\"", "status": "cancelled", "summary": "Gone",
      "start": { "dateTime": "2024-01-09T10:00:00Z" }, "end": { "dateTime": "2024-01-09T11:00:00Z" } },
    { "id": "mixed", "etag": "\"e4\"", "summary": "Mixed",
      "start": { "dateTime": "2024-01-09T10:00:00Z" }, "end": { "date": "2024-01-10" } },
    { "id": "no-etag", "summary": "No etag",
      "start": { "dateTime": "2024-01-09T10:00:00Z" }, "end": { "dateTime": "2024-01-09T11:00:00Z" } },
    { "id": "unreadable", "etag": "\"e5\"", "summary": "Unreadable",
      "start": { "dateTime": "next Tuesday" }, "end": { "dateTime": "2024-01-09T11:00:00Z" } },
    { "id": "home", "etag": "\"e6\"", "eventType": "workingLocation", "summary": "Home",
      "start": { "date": "2024-01-10" }, "end": { "date": "2024-01-11" },
      "workingLocationProperties": { "type": "homeOffice", "homeOffice": {} } },
    { "id": "office", "etag": "\"e7\"", "eventType": "workingLocation", "summary": "Working from office",
      "start": { "date": "2024-01-11" }, "end": { "date": "2024-01-12" },
      "workingLocationProperties": { "type": "officeLocation", "officeLocation": {} } },
    { "id": "custom", "etag": "\"e8\"", "eventType": "workingLocation", "summary": "Somewhere",
      "start": { "date": "2024-01-12" }, "end": { "date": "2024-01-13" },
      "workingLocationProperties": { "type": "customLocation", "customLocation": {} } },
    { "id": "offsite", "etag": "\"e9\"", "summary": "Offsite",
      "start": { "date": "2024-03-03" }, "end": { "date": "2024-03-05" } }
  ]
})json";

// A cancelled instance whose series is timed, and a moved one, as an incremental listing gives them.
inline const char* const exceptionsPage = R"json({
  "items": [
    { "id": "standup_20240129T150000Z", "etag": "\"x1\"", "status": "confirmed",
      "recurringEventId": "standup", "iCalUID": "standup@google.com", "summary": "Standup (moved)",
      "start": { "dateTime": "2024-01-29T12:00:00-05:00", "timeZone": "America/New_York" },
      "end": { "dateTime": "2024-01-29T12:30:00-05:00", "timeZone": "America/New_York" },
      "originalStartTime": { "dateTime": "2024-01-29T10:00:00-05:00" } }
  ]
})json";

// Two pages of the calendar list: entries without an id are left out.
inline const char* const calendarListPage = R"json({
  "nextPageToken": "more",
  "items": [
    { "id": "primary@example.com", "summary": "Me", "summaryOverride": "Work", "backgroundColor": "#9fe1e7" },
    { "id": "team@group.calendar.google.com", "summary": "Team" },
    { "id": "bare@group.calendar.google.com" },
    { "summary": "No id" }
  ]
})json";

} // namespace orvel::test
