// How many seconds of a meeting count inside a day: who counts at all, the spread over the span, rounding.
#include "app/core/meetings/meeting_contribution.h"
#include "tests/support/scoped_time_zone.h"

#include <functional>
#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

MeetingWithProject meetingAt(const QDateTime& start, const QDateTime& end) {
    MeetingWithProject m;
    m.meeting.id = QStringLiteral("m");
    m.meeting.title = QStringLiteral("Sync");
    m.meeting.startTime = start.toUTC();
    m.meeting.endTime = end.toUTC();
    return m;
}

} // namespace

TEST(MeetingContribution, CountsPerDayByAttendanceAndSpan) {
    test::ScopedTimeZone zone("America/New_York");
    // Tuesday 3 and Wednesday 4 March 2026; the meeting runs from 23:30 to 00:30 unless a case moves it.
    const QDateTime tuesday = local(2026, 3, 3);
    const QDateTime wednesday = local(2026, 3, 4);
    const QDateTime thursday = local(2026, 3, 5);
    const QDateTime start = local(2026, 3, 3, 23, 30);
    const QString key = attendanceOccurrenceKey(QStringLiteral("m"), start);
    const OccurrenceAttendanceMap attendedThere{{key, AttendanceIntent::attended}};
    const OccurrenceAttendanceMap notAttendedThere{{key, AttendanceIntent::notAttended}};

    struct Case {
        const char* name;
        std::function<void(MeetingWithProject&)> adjust;
        OccurrenceAttendanceMap occurrences;
        OccurrenceAttendanceMap inferred;
        qint64 onTuesday;
        qint64 onWednesday;
    } cases[] = {
        {"across midnight", {}, {}, {}, 1800, 1800},
        {"across midnight with an actual",
         [](auto& m) { m.meeting.actualContributionSeconds = 3000; },
         {},
         {},
         1500,
         1500},
        {"zero length with an actual",
         [&](auto& m) {
             m.meeting.startTime = m.meeting.endTime = local(2026, 3, 3, 23, 45).toUTC();
             m.meeting.actualContributionSeconds = 600;
         },
         {},
         {},
         600,
         0},
        {"zero length at midnight belongs to the day it starts",
         [&](auto& m) {
             m.meeting.startTime = m.meeting.endTime = wednesday.toUTC();
             m.meeting.actualContributionSeconds = 600;
         },
         {},
         {},
         0,
         600},
        {"zero length without an actual",
         [&](auto& m) { m.meeting.endTime = m.meeting.startTime; },
         {},
         {},
         0,
         0},
        {"ends before it starts",
         [&](auto& m) { std::swap(m.meeting.startTime, m.meeting.endTime); },
         {},
         {},
         0,
         0},
        {"declined",
         [](auto& m) { m.meeting.responseStatus = CalendarResponseStatus::declined; },
         {},
         {},
         0,
         0},
        {"declined with an actual",
         [](auto& m) {
             m.meeting.responseStatus = CalendarResponseStatus::declined;
             m.meeting.actualContributionSeconds = 600;
         },
         {},
         {},
         300,
         300},
        {"cancelled", [](auto& m) { m.meeting.isCancelled = true; }, {}, {}, 0, 0},
        {"cancelled with an actual",
         [](auto& m) {
             m.meeting.isCancelled = true;
             m.meeting.actualContributionSeconds = 600;
         },
         {},
         {},
         0,
         0},
        {"working location",
         [](auto& m) { m.meeting.eventType = MeetingEventType::workingLocation; },
         {},
         {},
         0,
         0},
        {"out of office", [](auto& m) { m.meeting.eventType = MeetingEventType::outOfOffice; }, {}, {}, 0, 0},
        {"all day",
         [&](auto& m) {
             m.meeting.isAllDay = true;
             m.meeting.startTime = tuesday.toUTC();
             m.meeting.endTime = wednesday.toUTC();
         },
         {},
         {},
         0,
         0},
        {"all day with an actual",
         [&](auto& m) {
             m.meeting.isAllDay = true;
             m.meeting.startTime = tuesday.toUTC();
             m.meeting.endTime = wednesday.toUTC();
             m.meeting.actualContributionSeconds = 3600;
         },
         {},
         {},
         3600,
         0},
        {"tentative without an answer",
         [](auto& m) { m.meeting.responseStatus = CalendarResponseStatus::tentative; },
         {},
         {},
         0,
         0},
        {"tentative, answered attended",
         [](auto& m) {
             m.meeting.responseStatus = CalendarResponseStatus::tentative;
             m.meeting.attendanceIntent = AttendanceIntent::attended;
         },
         {},
         {},
         1800,
         1800},
        {"tentative, inferred attended",
         [](auto& m) { m.meeting.responseStatus = CalendarResponseStatus::tentative; },
         {},
         attendedThere,
         1800,
         1800},
        {"tentative, only planned",
         [](auto& m) {
             m.meeting.responseStatus = CalendarResponseStatus::tentative;
             m.meeting.attendanceIntent = AttendanceIntent::planned;
         },
         {},
         {},
         0,
         0},
        {"tentative with an actual",
         [](auto& m) {
             m.meeting.responseStatus = CalendarResponseStatus::tentative;
             m.meeting.actualContributionSeconds = 1200;
         },
         {},
         {},
         600,
         600},
        {"optional by default without an answer",
         [](auto& m) { m.optionalAttendanceDefault = true; },
         {},
         {},
         0,
         0},
        {"optional occurrence answered attended",
         [](auto& m) {
             m.optionalAttendanceDefault = true;
             m.meeting.recurrence = QStringLiteral("RRULE:FREQ=DAILY");
         },
         attendedThere,
         {},
         1800,
         1800},
        {"optional occurrence, an answer on the master row does not count",
         [](auto& m) {
             m.optionalAttendanceDefault = true;
             m.meeting.recurrence = QStringLiteral("RRULE:FREQ=DAILY");
             m.meeting.attendanceIntent = AttendanceIntent::attended;
         },
         {},
         {},
         0,
         0},
        {"optional, inferred attended",
         [](auto& m) { m.optionalAttendanceDefault = true; },
         {},
         attendedThere,
         1800,
         1800},
        {"the answer wins over the inference",
         [](auto& m) {
             m.optionalAttendanceDefault = true;
             m.meeting.attendanceIntent = AttendanceIntent::notAttended;
         },
         {},
         attendedThere,
         0,
         0},
        {"answered not attended",
         [](auto& m) { m.meeting.attendanceIntent = AttendanceIntent::notAttended; },
         {},
         {},
         0,
         0},
        {"inferred not attended", {}, {}, notAttendedThere, 0, 0},
        {"not attended with an actual",
         [](auto& m) {
             m.meeting.attendanceIntent = AttendanceIntent::notAttended;
             m.meeting.actualContributionSeconds = 900;
         },
         {},
         {},
         450,
         450},
        {"an actual of zero counts nothing",
         [](auto& m) { m.meeting.actualContributionSeconds = 0; },
         {},
         {},
         0,
         0},
        // 2,469 s spread over 20 minutes, 10 of them in each day: 1,234.5 s each.
        {"a half second rounds up",
         [](auto& m) {
             m.meeting.startTime = local(2026, 3, 3, 23, 50).toUTC();
             m.meeting.endTime = local(2026, 3, 4, 0, 10).toUTC();
             m.meeting.actualContributionSeconds = 2469;
         },
         {},
         {},
         1235,
         1235},
    };
    for (const auto& c : cases) {
        MeetingWithProject m = meetingAt(start, local(2026, 3, 4, 0, 30));
        if (c.adjust) c.adjust(m);
        EXPECT_EQ(meetingContributionSecondsInWindow(m, tuesday, wednesday, c.occurrences, c.inferred),
                  c.onTuesday)
            << c.name;
        EXPECT_EQ(meetingContributionSecondsInWindow(m, wednesday, thursday, c.occurrences, c.inferred),
                  c.onWednesday)
            << c.name;
    }
}

TEST(MeetingContribution, OutsideRuleNamesWhatNeverCounts) {
    MeetingWithProject m = meetingAt(local(2026, 3, 3, 9), local(2026, 3, 3, 10));
    EXPECT_FALSE(meetingIsOutsideContribution(m));
    m.meeting.responseStatus = CalendarResponseStatus::declined;
    EXPECT_TRUE(meetingIsOutsideContribution(m));
    m.meeting.actualContributionSeconds = 60;
    EXPECT_FALSE(meetingIsOutsideContribution(m));
    m.meeting.eventType = MeetingEventType::focusTime;
    EXPECT_FALSE(meetingIsOutsideContribution(m));
    m.meeting.isCancelled = true;
    EXPECT_TRUE(meetingIsOutsideContribution(m));
}

TEST(MeetingContribution, DaysOfADaylightSavingChangeSplitByRealSeconds) {
    test::ScopedTimeZone zone("America/New_York");
    // 1 November 2026 lasts 25 hours: a meeting from 23:00 on Saturday to 01:00 on Monday spans 27 hours.
    const MeetingWithProject m = meetingAt(local(2026, 10, 31, 23), local(2026, 11, 2, 1));
    const qint64 hour = 3600;
    EXPECT_EQ(meetingContributionSecondsInWindow(m, local(2026, 10, 31), local(2026, 11, 1), {}, {}), hour);
    EXPECT_EQ(meetingContributionSecondsInWindow(m, local(2026, 11, 1), local(2026, 11, 2), {}, {}),
              25 * hour);
    EXPECT_EQ(meetingContributionSecondsInWindow(m, local(2026, 11, 2), local(2026, 11, 3), {}, {}), hour);
}
