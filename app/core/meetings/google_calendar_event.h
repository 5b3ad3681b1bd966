#pragma once

#include "app/core/database/converters.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

// Google Calendar API v3 answers read into values: calendar-list entries and events. Reading is pure
// and forgiving: an entry the app cannot use is left out, never an error, so one odd event cannot stop
// a calendar from syncing.

namespace orvel {

// One calendar of the account's calendar list.
struct GoogleCalendarInfo {
    QString id;
    QString name;                 // the user's own name for it, else its summary, else its id
    std::optional<QString> color; // the background colour as the API gives it ("#9fe1e7")
    bool operator==(const GoogleCalendarInfo&) const = default;
};

// One page of "users/me/calendarList".
struct GoogleCalendarListResponse {
    std::vector<GoogleCalendarInfo> calendars;
    std::optional<QString> nextPageToken;
};

struct GoogleCalendarAttendee {
    QString email;
    std::optional<QString> displayName;
    bool operator==(const GoogleCalendarAttendee&) const = default;
};

enum class GoogleEventType { standard, outOfOffice, focusTime, workingLocation, birthday, fromGmail };

// One API event, flattened. Times are UTC instants; an all-day event runs from local midnight of its
// first day to local midnight of the day after its last.
struct GoogleCalendarEvent {
    QString eventId;
    QString etag;
    std::optional<QString> iCalUid;
    // The summary; for a working-location event its label ("Home", "Office", "Out"...) when it has one.
    std::optional<QString> title;
    // Invalid for a deleted event and a cancelled occurrence, which carry no times of their own.
    QDateTime start;
    QDateTime end; // exclusive
    // The event's location; for a working-location event its type ("homeOffice", "officeLocation",
    // "customLocation") instead.
    std::optional<QString> location;
    std::optional<QString> meetingLink;
    std::optional<QString> htmlLink;
    std::vector<GoogleCalendarAttendee> attendees; // those with an e-mail, in the API's order
    std::optional<CalendarResponseStatus> selfResponse;
    bool deleted = false; // the event itself was cancelled (removed)
    bool allDay = false;
    GoogleEventType eventType = GoogleEventType::standard;
    std::optional<QString> recurrence; // the recurrence lines joined with line feeds
    std::optional<QString> recurringEventId;
    std::optional<QDateTime> originalStart;
    bool cancelledOccurrence = false; // one cancelled occurrence of a series
    // The IANA zone the start is given in ("America/New_York"); a recurring series repeats in it.
    std::optional<QString> startTimeZone;

    bool operator==(const GoogleCalendarEvent&) const = default;
};

// One page of a calendar's "events" listing.
struct GoogleEventsListResponse {
    std::vector<GoogleCalendarEvent> events;
    std::optional<QString> nextPageToken;
    std::optional<QString> nextSyncToken;
};

// A whole listing: every page's events, and the sync token to send next time.
struct GoogleCalendarEventsPage {
    std::optional<QString> nextSyncToken;
    std::vector<GoogleCalendarEvent> events;

    // Adds the events of the next page; a page's non-empty sync token replaces the one kept so far.
    void append(GoogleEventsListResponse page);
};

// Google no longer accepts the sync token (HTTP 410): the calendar must be listed again in full.
class CalendarSyncTokenExpired : public std::runtime_error {
public:
    CalendarSyncTokenExpired() : std::runtime_error("CalendarSyncTokenExpired") {}
};

// Google refused a write (HTTP 403): the calendar is read-only for this user.
class CalendarWriteForbidden : public std::runtime_error {
public:
    CalendarWriteForbidden() : std::runtime_error("CalendarWriteForbidden") {}
};

// One calendar-list entry; none without an id.
std::optional<GoogleCalendarInfo> calendarInfoFromJson(const QJsonObject& entry);
GoogleCalendarListResponse calendarListFromJson(const QJsonObject& response);

// One API event; none for an item the app cannot use: no id or etag, or times that are neither two
// date-times nor two dates, or do not parse.
std::optional<GoogleCalendarEvent> toEvent(const QJsonObject& item);
// One events page; its unusable items are left out.
GoogleEventsListResponse eventsListFromJson(const QJsonObject& response);

} // namespace orvel
