// Google Calendar answers read into values: which items survive, and what an event carries.
#include "app/core/meetings/google_calendar_event.h"
#include "tests/app/core/meetings/google_api_fixtures.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

QDateTime utc(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

class GoogleCalendarEventTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};

    std::map<QString, GoogleCalendarEvent> eventsById(const char* page) {
        std::map<QString, GoogleCalendarEvent> byId;
        for (GoogleCalendarEvent& event : eventsListFromJson(test::json(page)).events)
            byId.emplace(event.eventId, std::move(event));
        return byId;
    }
};

} // namespace

TEST_F(GoogleCalendarEventTest, UnusableItemsAreDroppedAndCancellationsKeepOnlyTheirKeys) {
    const auto events = eventsById(test::eventsPage);
    for (const char* dropped : {"mixed", "no-etag", "unreadable"})
        EXPECT_FALSE(events.contains(QString::fromLatin1(dropped))) << dropped;

    GoogleCalendarEvent cancelledOccurrence;
    cancelledOccurrence.eventId = QStringLiteral("standup_20240122T150000Z");
    cancelledOccurrence.etag = QStringLiteral("\"e2\"");
    cancelledOccurrence.iCalUid = QStringLiteral("standup@google.com");
    cancelledOccurrence.recurringEventId = QStringLiteral("standup");
    cancelledOccurrence.originalStart = utc(2024, 1, 22, 15);
    cancelledOccurrence.cancelledOccurrence = true;
    EXPECT_EQ(events.at(cancelledOccurrence.eventId), cancelledOccurrence) << "no title, times or attendees";

    GoogleCalendarEvent deleted;
    deleted.eventId = QStringLiteral("gone");
    deleted.etag = QStringLiteral("\"e3\"");
    deleted.deleted = true;
    EXPECT_EQ(events.at(deleted.eventId), deleted) << "nothing but the keys";
}

TEST_F(GoogleCalendarEventTest, TimedEventCarriesItsLinkAttendeesAnswerAndZone) {
    const GoogleCalendarEvent event = eventsById(test::eventsPage).at(QStringLiteral("standup"));
    EXPECT_EQ(event.title, QStringLiteral("  Standup  ")) << "the mapper trims";
    EXPECT_EQ(event.start, utc(2024, 1, 8, 15));
    EXPECT_EQ(event.end, utc(2024, 1, 8, 15, 30));
    EXPECT_FALSE(event.allDay);
    EXPECT_EQ(event.startTimeZone, QStringLiteral("America/New_York"));
    EXPECT_EQ(event.meetingLink, QStringLiteral("https://meet.google.com/abc-defg-hij"))
        << "the video entry point after the phone one, before the Zoom link of the description";
    EXPECT_EQ(event.location, QStringLiteral("Room 4"));
    EXPECT_EQ(event.recurrence,
              QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO\nEXDATE;TZID=America/New_York:20240115T100000"));
    const std::vector<GoogleCalendarAttendee> attendees{
        {QStringLiteral("ann@example.com"), QStringLiteral("Ann")},
        {QStringLiteral("me@example.com"), std::nullopt},
    };
    EXPECT_EQ(event.attendees, attendees) << "only attendees with an e-mail";
    EXPECT_EQ(event.selfResponse, CalendarResponseStatus::accepted);
    EXPECT_EQ(event.eventType, GoogleEventType::standard);
}

TEST_F(GoogleCalendarEventTest, WorkingLocationsAndAllDayEvents) {
    const auto events = eventsById(test::eventsPage);
    struct Case {
        const char* id;
        const char* title;
        const char* location;
    };
    for (const Case& c : {Case{"home", "Home", "homeOffice"}, Case{"office", "Office", "officeLocation"},
                          Case{"custom", "Out", "customLocation"}}) {
        const GoogleCalendarEvent& event = events.at(QString::fromLatin1(c.id));
        EXPECT_EQ(event.eventType, GoogleEventType::workingLocation) << c.id;
        EXPECT_EQ(event.title, QString::fromLatin1(c.title)) << c.id;
        EXPECT_EQ(event.location, QString::fromLatin1(c.location)) << c.id;
    }

    const GoogleCalendarEvent& offsite = events.at(QStringLiteral("offsite"));
    EXPECT_TRUE(offsite.allDay);
    EXPECT_EQ(offsite.start, test::local(2024, 3, 3)) << "local midnight of the first day";
    EXPECT_EQ(offsite.end, test::local(2024, 3, 5)) << "local midnight of the day after the last";
}

TEST_F(GoogleCalendarEventTest, PagesKeepTheLastSyncTokenGiven) {
    GoogleCalendarEventsPage listing;
    listing.append(eventsListFromJson(test::json(test::eventsPage)));
    const GoogleEventsListResponse second = eventsListFromJson(test::json(test::exceptionsPage));
    EXPECT_FALSE(second.nextPageToken);
    listing.append(second);
    EXPECT_EQ(listing.nextSyncToken, QStringLiteral("sync-1")) << "a last page without a token keeps it";
    ASSERT_EQ(listing.events.size(), 8u);
    EXPECT_EQ(listing.events.back().originalStart, utc(2024, 1, 29, 15));
    EXPECT_EQ(listing.events.back().recurringEventId, QStringLiteral("standup"));

    GoogleCalendarEventsPage empty;
    empty.append(second);
    EXPECT_FALSE(empty.nextSyncToken);
}

TEST_F(GoogleCalendarEventTest, CalendarListNamesEachCalendar) {
    const GoogleCalendarListResponse page = calendarListFromJson(test::json(test::calendarListPage));
    const std::vector<GoogleCalendarInfo> expected{
        {QStringLiteral("primary@example.com"), QStringLiteral("Work"), QStringLiteral("#9fe1e7")},
        {QStringLiteral("team@group.calendar.google.com"), QStringLiteral("Team"), std::nullopt},
        {QStringLiteral("bare@group.calendar.google.com"), QStringLiteral("bare@group.calendar.google.com"),
         std::nullopt},
    };
    EXPECT_EQ(page.calendars, expected);
    EXPECT_EQ(page.nextPageToken, QStringLiteral("more"));
}

TEST_F(GoogleCalendarEventTest, AnEventWithoutAZoneKeepsTheCalendars) {
    const auto page = eventsListFromJson(test::json(R"json({
      "timeZone": "Europe/Berlin",
      "items": [
        { "id": "own", "etag": "\"1\"", "recurrence": ["RRULE:FREQ=WEEKLY"],
          "start": { "dateTime": "2026-02-02T09:00:00-05:00", "timeZone": "America/New_York" },
          "end": { "dateTime": "2026-02-02T10:00:00-05:00" } },
        { "id": "calendars", "etag": "\"2\"", "recurrence": ["RRULE:FREQ=WEEKLY"],
          "start": { "dateTime": "2026-02-02T09:00:00+01:00" }, "end": { "dateTime": "2026-02-02T10:00:00+01:00" } }
      ]})json"));
    ASSERT_EQ(page.events.size(), 2u);
    EXPECT_EQ(page.events[0].startTimeZone, QStringLiteral("America/New_York"));
    EXPECT_EQ(page.events[1].startTimeZone, QStringLiteral("Europe/Berlin"));
}
