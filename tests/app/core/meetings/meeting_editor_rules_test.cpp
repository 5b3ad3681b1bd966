// What the meeting editor reads off a row: its time line, attendees, the sections it offers, the RSVP
// chips and the Google Calendar page of one occurrence.
#include "app/core/meetings/meeting_editor.h"
#include "app/core/time/meeting_time.h"
#include "tests/support/scoped_time_zone.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

Meeting timed(const QDateTime& start, const QDateTime& end) {
    Meeting m;
    m.id = QStringLiteral("m1");
    m.title = QStringLiteral("Standup");
    m.startTime = start.toUTC();
    m.endTime = end.toUTC();
    return m;
}

QString eidOf(const QString& url) {
    return QUrlQuery(QUrl(url)).queryItemValue(QStringLiteral("eid"), QUrl::FullyDecoded);
}

} // namespace

TEST(MeetingEditorRules, TimeLineOfTimedAndAllDayMeetings) {
    ScopedTimeZone zone("America/New_York");
    const Meeting meeting =
        timed(QDateTime(QDate(2025, 3, 4), QTime(9, 0)), QDateTime(QDate(2025, 3, 4), QTime(10, 0)));
    EXPECT_EQ(meetingTimeText(meeting), "Tue, Mar 4 · 9:00 AM – 10:00 AM");

    Meeting allDay = meeting;
    allDay.isAllDay = true;
    allDay.startTime = MeetingTime::allDayStart(QDate(2025, 3, 4));
    EXPECT_EQ(meetingTimeText(allDay), "All day · Tue, Mar 4");
}

TEST(MeetingEditorRules, AllDayDayWhereMidnightIsSkipped) {
    // Havana moves its clocks at midnight: 2025-03-09 starts at 01:00.
    ScopedTimeZone zone("America/Havana");
    Meeting allDay =
        timed(MeetingTime::allDayStart(QDate(2025, 3, 9)), MeetingTime::allDayStart(QDate(2025, 3, 10)));
    allDay.isAllDay = true;
    EXPECT_EQ(meetingTimeText(allDay), "All day · Sun, Mar 9");
    const QString url = occurrenceCalendarUrl(QStringLiteral("https://www.google.com/calendar/event?eid=x"),
                                              QStringLiteral("k2j"), allDay.startTime, true, std::nullopt);
    EXPECT_EQ(QByteArray::fromBase64(eidOf(url).toLatin1()), "k2j_20250309 ");
}

TEST(MeetingEditorRules, SectionsOfEachKindOfRow) {
    const QDateTime start(QDate(2025, 3, 4), QTime(14, 0), Qt::UTC);
    Meeting single = timed(start, start.addSecs(3600));
    Meeting series = single;
    series.recurrence = QStringLiteral("RRULE:FREQ=WEEKLY");
    Meeting exception = single;
    exception.id = QStringLiteral("m1-x");
    exception.recurringMeetingId = QStringLiteral("m1");
    Meeting allDay = single;
    allDay.isAllDay = true;
    Meeting cancelled = single;
    cancelled.isCancelled = true;
    Meeting away = single;
    away.eventType = MeetingEventType::outOfOffice;

    EXPECT_TRUE(meetingAttendanceSupported(single));
    EXPECT_FALSE(meetingAttendanceSupported(series));
    EXPECT_TRUE(meetingAttendanceSupported(exception));
    EXPECT_FALSE(meetingAttendanceSupported(allDay));

    EXPECT_EQ(meetingProjectRowId(single), "m1");
    EXPECT_EQ(meetingProjectRowId(exception), "m1");

    EXPECT_TRUE(meetingRecordingSupported(single));
    EXPECT_FALSE(meetingRecordingSupported(cancelled));
    EXPECT_FALSE(meetingRecordingSupported(away));

    EXPECT_FALSE(isPastMeeting(single, start.addSecs(3599)));
    EXPECT_TRUE(isPastMeeting(single, start.addSecs(3600)));
}

TEST(MeetingEditorRules, AttendeesReadAsTrimmedNamesThenAddressesOnce) {
    EXPECT_EQ(meetingAttendeesText(QStringLiteral(
                  R"([{"displayName":"  Ana Ruiz "},{"email":" bo@x.com "},{"displayName":"Ana Ruiz"},)"
                  R"({"displayName":"","email":""},"text",{"displayName":" ","email":"cy@x.com"}])")),
              "Ana Ruiz, bo@x.com, cy@x.com");
    EXPECT_EQ(meetingAttendeesText(QStringLiteral(R"({"displayName":"Ana"})")), "");
    EXPECT_EQ(meetingAttendeesText(QStringLiteral("not json")), "");
    EXPECT_EQ(meetingAttendeesText(std::nullopt), "");
}

TEST(MeetingEditorRules, OccurrencePageOfATimedSeries) {
    const QString base =
        QStringLiteral("https://www.google.com/calendar/event?eid=c2VyaWVz&authuser=me%40x.com&ctz=UTC");
    const QDateTime start(QDate(2026, 3, 4), QTime(15, 0), Qt::UTC);
    const QString url = occurrenceCalendarUrl(base, QStringLiteral("k2j"), start.toLocalTime(), false,
                                              QStringLiteral("me@x.com"));
    EXPECT_EQ(eidOf(url), "azJqXzIwMjYwMzA0VDE1MDAwMFogbWVAeC5jb20=");
    const QUrlQuery query{QUrl(url)};
    EXPECT_EQ(query.queryItemValue(QStringLiteral("authuser"), QUrl::FullyDecoded), "me@x.com");
    // The parameter keeps its place among the others.
    EXPECT_EQ(query.queryItems().first().first, "eid");
    EXPECT_EQ(query.queryItems().last().first, "ctz");

    EXPECT_EQ(occurrenceCalendarUrl(QStringLiteral("http://[bad"), QStringLiteral("k2j"), start, false, {}),
              "http://[bad");
}

TEST(MeetingEditorRules, RsvpChipsAndCalendarsLine) {
    using S = CalendarResponseStatus;
    EXPECT_EQ(rsvpChipFor(S::accepted), (RsvpChip{"Going", QColor::fromRgb(0x4A7B4C)}));
    EXPECT_EQ(rsvpChipFor(S::tentative), (RsvpChip{"Maybe", QColor::fromRgb(0x246585)}));
    EXPECT_EQ(rsvpChipFor(S::declined), (RsvpChip{"Declined", QColor::fromRgb(0xC8503C)}));
    EXPECT_EQ(rsvpChipFor(S::needsAction), (RsvpChip{"No response", std::nullopt}));
    EXPECT_EQ(rsvpChipFor(std::nullopt).text, "No response");
    EXPECT_EQ(meetingCalendarsText(2),
              "This meeting is on 2 of your connected calendars. Orvel shows and counts it once.");
}
