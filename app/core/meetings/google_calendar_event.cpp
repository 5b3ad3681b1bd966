#include "app/core/meetings/google_calendar_event.h"

#include "app/core/meetings/meeting_link.h"
#include "app/core/time/meeting_time.h"

#include <QJsonArray>
#include <QStringList>
#include <type_traits>

namespace orvel {

namespace {

// A string member; none when it is missing, not a string, or empty.
std::optional<QString> text(const QJsonObject& object, QStringView key) {
    QString value = object.value(key).toString();
    if (value.isEmpty()) return std::nullopt;
    return value;
}

std::optional<CalendarResponseStatus> responseStatus(const QString& name) {
    if (name == u"needsAction") return CalendarResponseStatus::needsAction;
    if (name == u"accepted") return CalendarResponseStatus::accepted;
    if (name == u"tentative") return CalendarResponseStatus::tentative;
    if (name == u"declined") return CalendarResponseStatus::declined;
    return std::nullopt;
}

GoogleEventType eventType(const std::optional<QString>& name) {
    if (name == u"outOfOffice") return GoogleEventType::outOfOffice;
    if (name == u"focusTime") return GoogleEventType::focusTime;
    if (name == u"workingLocation") return GoogleEventType::workingLocation;
    if (name == u"birthday") return GoogleEventType::birthday;
    if (name == u"fromGmail") return GoogleEventType::fromGmail;
    return GoogleEventType::standard;
}

// "Home", the office's label or "Office", the place's label or "Out"; none without a known type.
std::optional<QString> workingLocationLabel(const QJsonObject& properties) {
    const std::optional<QString> type = text(properties, u"type");
    if (type == u"homeOffice") return QStringLiteral("Home");
    if (type == u"officeLocation") {
        return text(properties.value(u"officeLocation").toObject(), u"label")
            .value_or(QStringLiteral("Office"));
    }
    if (type == u"customLocation") {
        return text(properties.value(u"customLocation").toObject(), u"label").value_or(QStringLiteral("Out"));
    }
    return std::nullopt;
}

std::optional<QString> videoEntryPoint(const QJsonObject& item) {
    const QJsonArray entryPoints = item.value(u"conferenceData").toObject().value(u"entryPoints").toArray();
    for (const QJsonValue& entry : entryPoints) {
        const QJsonObject point = entry.toObject();
        if (point.value(u"entryPointType").toString() != u"video") continue;
        if (auto uri = text(point, u"uri")) return uri;
    }
    return std::nullopt;
}

QDateTime instant(const QString& dateTime) {
    const QDateTime value = QDateTime::fromString(dateTime, Qt::ISODateWithMs);
    return value.isValid() ? value.toUTC() : QDateTime();
}

QDateTime localMidnight(const QString& date) {
    const QDate day = QDate::fromString(date, Qt::ISODate);
    return day.isValid() ? MeetingTime::allDayStart(day) : QDateTime();
}

// A start or end ("dateTime" or "date") as an instant; invalid when it does not parse.
QDateTime whenOf(const QJsonObject& time) {
    if (auto dateTime = text(time, u"dateTime")) return instant(*dateTime);
    if (auto date = text(time, u"date")) return localMidnight(*date);
    return {};
}

std::optional<QString> recurrenceLines(const QJsonObject& item) {
    QStringList lines;
    const QJsonArray recurrence = item.value(u"recurrence").toArray(); // const: iterating must not copy it
    for (const QJsonValue& line : recurrence)
        if (line.isString()) lines << line.toString();
    if (lines.isEmpty()) return std::nullopt;
    return lines.join(u'\n');
}

} // namespace

// Pages are moved, never copied, as the listing grows.
static_assert(std::is_nothrow_move_constructible_v<GoogleCalendarEvent>);

void GoogleCalendarEventsPage::append(GoogleEventsListResponse page) {
    if (page.nextSyncToken && !page.nextSyncToken->isEmpty()) nextSyncToken = page.nextSyncToken;
    if (events.empty()) {
        events = std::move(page.events);
        return;
    }
    events.insert(events.end(), std::make_move_iterator(page.events.begin()),
                  std::make_move_iterator(page.events.end()));
}

std::optional<GoogleCalendarInfo> calendarInfoFromJson(const QJsonObject& entry) {
    const std::optional<QString> id = text(entry, u"id");
    if (!id) return std::nullopt;
    const QString name = text(entry, u"summaryOverride").value_or(text(entry, u"summary").value_or(*id));
    return GoogleCalendarInfo{*id, name, text(entry, u"backgroundColor")};
}

GoogleCalendarListResponse calendarListFromJson(const QJsonObject& response) {
    GoogleCalendarListResponse page;
    const QJsonArray items = response.value(u"items").toArray();
    for (const QJsonValue& entry : items)
        if (auto calendar = calendarInfoFromJson(entry.toObject()))
            page.calendars.push_back(std::move(*calendar));
    page.nextPageToken = text(response, u"nextPageToken");
    return page;
}

std::optional<GoogleCalendarEvent> toEvent(const QJsonObject& item) {
    GoogleCalendarEvent event;
    const std::optional<QString> id = text(item, u"id");
    const std::optional<QString> etag = text(item, u"etag");
    if (!id || !etag) return std::nullopt;
    event.eventId = *id;
    event.etag = *etag;

    if (item.value(u"status").toString() == u"cancelled") {
        event.recurringEventId = text(item, u"recurringEventId");
        if (!event.recurringEventId) {
            event.deleted = true;
            return event;
        }
        event.iCalUid = text(item, u"iCalUID");
        if (const QDateTime original = whenOf(item.value(u"originalStartTime").toObject());
            original.isValid())
            event.originalStart = original;
        event.cancelledOccurrence = true;
        return event;
    }

    const QJsonObject start = item.value(u"start").toObject();
    const QJsonObject end = item.value(u"end").toObject();
    const auto startDateTime = text(start, u"dateTime");
    const auto endDateTime = text(end, u"dateTime");
    if (startDateTime && endDateTime) {
        event.start = instant(*startDateTime);
        event.end = instant(*endDateTime);
    } else {
        const auto startDate = text(start, u"date");
        const auto endDate = text(end, u"date");
        if (!startDate || !endDate) return std::nullopt;
        event.start = localMidnight(*startDate);
        event.end = localMidnight(*endDate);
        event.allDay = true;
    }
    if (!event.start.isValid() || !event.end.isValid()) return std::nullopt;
    if (const QDateTime original = whenOf(item.value(u"originalStartTime").toObject()); original.isValid())
        event.originalStart = original;
    event.startTimeZone = text(start, u"timeZone");

    event.iCalUid = text(item, u"iCalUID");
    event.recurringEventId = text(item, u"recurringEventId");
    event.recurrence = recurrenceLines(item);
    event.eventType = eventType(text(item, u"eventType"));
    event.htmlLink = text(item, u"htmlLink");

    bool selfFound = false;
    const QJsonArray attendees = item.value(u"attendees").toArray();
    for (const QJsonValue& value : attendees) {
        const QJsonObject attendee = value.toObject();
        if (auto email = text(attendee, u"email"))
            event.attendees.push_back({*email, text(attendee, u"displayName")});
        if (!selfFound && attendee.value(u"self").toBool()) {
            selfFound = true;
            event.selfResponse = responseStatus(attendee.value(u"responseStatus").toString());
        }
    }

    const std::optional<QString> summary = text(item, u"summary");
    const std::optional<QString> location = text(item, u"location");
    if (event.eventType == GoogleEventType::workingLocation) {
        const QJsonObject properties = item.value(u"workingLocationProperties").toObject();
        const std::optional<QString> label = workingLocationLabel(properties);
        event.title = label ? label : summary;
        event.location = text(properties, u"type");
    } else {
        event.title = summary;
        event.location = location;
    }
    event.meetingLink = MeetingLink::fromEvent(text(item, u"description"), text(item, u"hangoutLink"),
                                               location, videoEntryPoint(item));
    return event;
}

GoogleEventsListResponse eventsListFromJson(const QJsonObject& response) {
    GoogleEventsListResponse page;
    // An event without a zone of its own keeps the calendar's, which the list names.
    const std::optional<QString> calendarZone = text(response, u"timeZone");
    const QJsonArray items = response.value(u"items").toArray();
    page.events.reserve(std::size_t(items.size()));
    for (const QJsonValue& item : items) {
        auto event = toEvent(item.toObject());
        if (!event) continue;
        if (!event->startTimeZone) event->startTimeZone = calendarZone;
        page.events.push_back(std::move(*event));
    }
    page.nextPageToken = text(response, u"nextPageToken");
    page.nextSyncToken = text(response, u"nextSyncToken");
    return page;
}

} // namespace orvel
