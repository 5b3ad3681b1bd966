#include "app/core/schedule/cal_date.h"
#include "app/core/schedule/cal_event.h"
#include "app/core/time/local_day.h"
#include "tests/app/core/schedule/schedule_rows.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::block;
using test::local;

namespace {

class CalEventTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};
};

QStringList ids(const std::vector<CalEvent>& events) {
    QStringList list;
    for (const auto& e : events)
        list << e.id;
    return list;
}

QStringList ids(const std::vector<DayMarker>& markers) {
    QStringList list;
    for (const auto& m : markers)
        list << m.meetingId;
    return list;
}

} // namespace

TEST_F(CalEventTest, DayListsKeepMarkersOutAndSpreadAllDayEvents) {
    const std::vector<CalEvent> events = {
        block("standup", local(2025, 3, 4, 9), local(2025, 3, 4, 9, 15)),
        block("late", local(2025, 3, 4, 23), local(2025, 3, 5, 1)),
        block("office", local(2025, 3, 4, 8), local(2025, 3, 4, 17), MeetingEventType::workingLocation),
        block("away", local(2025, 3, 4, 13), local(2025, 3, 4, 15), MeetingEventType::outOfOffice),
        block("trip", local(2025, 3, 4), local(2025, 3, 7), MeetingEventType::standard, true),
        block("vacation", local(2025, 3, 4), local(2025, 3, 6), MeetingEventType::outOfOffice, true),
    };
    EXPECT_EQ(ids(timedEventsOn(events, local(2025, 3, 4))), (QStringList{"standup", "late"}));
    EXPECT_EQ(ids(timedEventsOn(events, local(2025, 3, 5))), QStringList{}); // listed on its start day only
    for (int day : {4, 5, 6})
        EXPECT_EQ(ids(allDayEventsOn(events, local(2025, 3, day))), QStringList{"trip"}) << day;
    EXPECT_EQ(ids(allDayEventsOn(events, local(2025, 3, 7))), QStringList{});
    EXPECT_EQ(ids(dayMarkersOn(events, local(2025, 3, 4))), (QStringList{"office", "away", "vacation"}));
    EXPECT_EQ(ids(dayMarkersOn(events, local(2025, 3, 5))), QStringList{"vacation"});
}

TEST_F(CalEventTest, AOneOffWorkingLocationReplacesTheRecurringOneInItsPlace) {
    auto recurring =
        block("home-weekly", local(2025, 3, 4, 8), local(2025, 3, 4, 17), MeetingEventType::workingLocation);
    recurring.isRecurring = true;
    const auto away =
        block("away", local(2025, 3, 4, 8), local(2025, 3, 4, 9), MeetingEventType::outOfOffice);
    auto oneOff =
        block("office-today", local(2025, 3, 4, 8), local(2025, 3, 4, 17), MeetingEventType::workingLocation);
    oneOff.location = QStringLiteral("officeLocation");
    EXPECT_EQ(ids(dayMarkersOn({recurring, away, oneOff}, local(2025, 3, 4))),
              (QStringList{"office-today", "away"}));
    const auto markers = dayMarkersOn({recurring, away, oneOff}, local(2025, 3, 4));
    EXPECT_EQ(markers[0].subtype, QStringLiteral("officeLocation"));
    // Never the other way round, and never a second working location.
    EXPECT_EQ(ids(dayMarkersOn({oneOff, recurring}, local(2025, 3, 4))), QStringList{"office-today"});
    auto other = oneOff;
    other.id = QStringLiteral("cafe");
    EXPECT_EQ(ids(dayMarkersOn({oneOff, other}, local(2025, 3, 4))), QStringList{"office-today"});
}

TEST_F(CalEventTest, WeekGridHoursWidenToTheShownEvents) {
    const std::vector<QDateTime> days = {local(2025, 3, 3), local(2025, 3, 4)};
    EXPECT_EQ(weekGridHours(8, 17, days, {}), std::pair(8, 18));
    EXPECT_EQ(weekGridHours(8, 23, days, {}), std::pair(8, 24));
    EXPECT_EQ(
        weekGridHours(8, 17, days, {block("early", local(2025, 3, 3, 6, 30), local(2025, 3, 3, 18, 10))}),
        std::pair(6, 19));
    EXPECT_EQ(weekGridHours(8, 17, days, {block("late", local(2025, 3, 4, 23), local(2025, 3, 5, 1))}),
              std::pair(8, 24));
    // Events of days not shown, all-day events and markers leave the grid alone.
    EXPECT_EQ(weekGridHours(8, 17, days,
                            {block("other day", local(2025, 3, 5, 5), local(2025, 3, 5, 22)),
                             block("away", local(2025, 3, 3, 5), local(2025, 3, 3, 22),
                                   MeetingEventType::outOfOffice)}),
              std::pair(8, 18));
}

TEST_F(CalEventTest, MeetingEventsCarryTheMergedCalendarsAndTheProjectColour) {
    auto row = test::meetingRow("m1", local(2025, 3, 4, 10), local(2025, 3, 4, 11));
    row.recurrence = QStringLiteral("RRULE:FREQ=WEEKLY");
    row.responseStatus = CalendarResponseStatus::tentative;
    row.location = QStringLiteral("Room 4");
    const QString key = attendanceOccurrenceKey("m1", row.startTime);
    MergedMeeting merged{{row, test::projectRow("p1", "#FF0000", "s1"), true},
                         {{"m1", "cal-a", CalendarResponseStatus::tentative, false},
                          {"m1-copy", "cal-b", CalendarResponseStatus::tentative, true}}};
    const CalEvent event = meetingRowToCalEvent(merged, {{key, AttendanceIntent::planned}});
    EXPECT_EQ(event.calendarCount, 2);
    EXPECT_EQ(event.calendarIds, (QSet<QString>{"cal-a", "cal-b"}));
    EXPECT_EQ(event.start, local(2025, 3, 4, 10));
    EXPECT_EQ(event.start.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(event.color, QColor(255, 0, 0));
    EXPECT_EQ(event.projectId, QStringLiteral("p1"));
    EXPECT_EQ(event.spaceId, QStringLiteral("s1"));
    EXPECT_TRUE(event.isMeeting);
    EXPECT_TRUE(event.isRecurring);
    EXPECT_TRUE(event.optionalAttendanceDefault);
    ASSERT_TRUE(event.attendance);
    EXPECT_TRUE(event.attendance->isOccurrence);
    EXPECT_EQ(event.attendance->intent, AttendanceIntent::planned);
    EXPECT_EQ(event.location, QStringLiteral("Room 4"));

    // A meeting of no project, or of one without a readable colour, and of no calendar.
    for (const auto& project :
         {std::optional<Project>(), std::optional(test::projectRow("p2", "not a colour"))}) {
        MergedMeeting plain{
            {test::meetingRow("m2", local(2025, 3, 4, 12), local(2025, 3, 4, 13)), project, false},
            {{"m2", std::nullopt, std::nullopt, false}}};
        const CalEvent e = meetingRowToCalEvent(plain, {});
        EXPECT_EQ(e.color, QColor(0x2D, 0x7D, 0xA0));
        EXPECT_EQ(e.calendarCount, 1);
        EXPECT_TRUE(e.calendarIds.isEmpty());
        EXPECT_FALSE(e.isRecurring);
    }
}

TEST_F(CalEventTest, TrackedWorkIsTitledByTaskThenProjectAndARunningEntryEndsNow) {
    TimeEntryWithTaskAndProject row;
    row.entry.id = QStringLiteral("e1");
    row.entry.taskId = QStringLiteral("t1");
    row.entry.startedAt = local(2025, 3, 4, 9).toUTC();
    row.entry.notes = QStringLiteral("pairing");
    Task task;
    task.id = QStringLiteral("t1");
    task.title = QStringLiteral("Write the release notes");
    row.task = task;
    row.project = test::projectRow("p1", std::nullopt);

    const QDateTime now = local(2025, 3, 4, 10, 42, 17);
    const CalEvent running = timeEntryToCalEvent(row, now);
    EXPECT_TRUE(running.isRunning);
    EXPECT_EQ(running.end, now);
    EXPECT_EQ(running.title, QStringLiteral("Write the release notes"));
    EXPECT_FALSE(running.isMeeting);
    EXPECT_EQ(running.eventType, MeetingEventType::standard);
    EXPECT_EQ(running.taskId, QStringLiteral("t1"));
    EXPECT_EQ(running.notes, QStringLiteral("pairing"));
    EXPECT_EQ(running.color, QColor(0x2D, 0x7D, 0xA0));
    EXPECT_EQ(running.calendarCount, 1);
    EXPECT_TRUE(running.calendarIds.isEmpty());

    row.entry.endedAt = local(2025, 3, 4, 10).toUTC();
    row.task.reset();
    const CalEvent finished = timeEntryToCalEvent(row, now);
    EXPECT_FALSE(finished.isRunning);
    EXPECT_EQ(finished.end, local(2025, 3, 4, 10));
    EXPECT_EQ(finished.title, QStringLiteral("Project p1"));
    row.project.reset();
    EXPECT_EQ(timeEntryToCalEvent(row, now).title, QStringLiteral("Tracked work"));
}

TEST_F(CalEventTest, HoursAreFractionsWithoutSeconds) {
    const auto e = block("b", local(2025, 3, 4, 10, 45, 59), local(2025, 3, 4, 13, 6));
    EXPECT_DOUBLE_EQ(e.startHour(), 10.75);
    EXPECT_DOUBLE_EQ(e.endHour(), 13.1);
}

// The grid's day lists, worked out once per event, are the day-by-day lists: around a clock change an hour
// from midnight (New York) and one at midnight (Havana, whose 9 March starts at 01:00).
TEST(CalEventDays, EventsByDayMatchTheDayByDayListsAcrossClockChanges) {
    struct Case {
        const char* zone;
        QDate from;
    };
    for (const Case& c :
         {Case{"America/New_York", QDate(2025, 2, 23)}, Case{"America/New_York", QDate(2025, 10, 26)},
          Case{"America/Havana", QDate(2025, 2, 23)}}) {
        test::ScopedTimeZone zone(c.zone);
        SCOPED_TRACE(c.zone);
        const QDateTime first = localMidnight(c.from);
        const auto day = [&](int i) { return localMidnight(c.from.addDays(i)); };
        std::vector<CalEvent> events;
        // Timed blocks every seven hours from before the grid to after it, so some straddle each midnight.
        for (QDateTime at = day(-2); at < day(44); at = at.addSecs(7 * 3600))
            events.push_back(block(QStringLiteral("timed %1").arg(events.size()), at, at.addSecs(3600)));
        for (int i = -3; i < 44; i += 4) {
            events.push_back(block(QStringLiteral("all-day %1").arg(i), day(i), day(i + 1 + i % 3),
                                   MeetingEventType::standard, true));
            events.push_back(block(QStringLiteral("away %1").arg(i), day(i + 1), day(i + 3),
                                   MeetingEventType::outOfOffice, true));
            events.push_back(block(QStringLiteral("office %1").arg(i), day(i).addSecs(8 * 3600),
                                   day(i).addSecs(17 * 3600), MeetingEventType::workingLocation));
        }
        const std::vector<DayEvents> byDay = eventsByDay(events, first, 42);
        ASSERT_EQ(byDay.size(), 42u);
        for (int i = 0; i < 42; ++i) {
            SCOPED_TRACE(c.from.addDays(i).toString(Qt::ISODate).toStdString());
            const QDateTime cell = CalDate::addDays(first, i);
            EXPECT_EQ(ids(byDay[size_t(i)].allDay), ids(allDayEventsOn(events, cell)));
            EXPECT_EQ(ids(byDay[size_t(i)].timed), ids(timedEventsOn(events, cell)));
            EXPECT_EQ(ids(byDay[size_t(i)].markers), ids(dayMarkersOn(events, cell)));
        }
    }
}
