// Recurring meetings expanded into the occurrences of a window: exceptions, exclusions, extra dates,
// rule quirks, zones across daylight-saving changes, and day boundaries where the change falls at
// midnight.
#include "app/core/meetings/recurrence_expander.h"
#include "tests/support/scoped_time_zone.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

QDateTime recurrenceExpanderUtc(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
}

QDateTime midnight(int y, int m, int d) {
    return QDate(y, m, d).startOfDay(Qt::LocalTime);
}

Meeting series(const QString& id, const QString& recurrence, const QDateTime& start, const QDateTime& end,
               bool allDay = false) {
    Meeting m;
    m.id = id;
    m.title = id;
    m.startTime = start.toUTC();
    m.endTime = end.toUTC();
    m.recurrence = recurrence;
    m.isAllDay = allDay;
    m.iCalUid = id + QStringLiteral("@google.com");
    return m;
}

Meeting exceptionOf(const QString& id, const Meeting& master, const QDateTime& originalStart,
                    const QDateTime& start, const QDateTime& end, bool cancelled = false) {
    Meeting m;
    m.id = id;
    m.title = id;
    m.startTime = start.toUTC();
    m.endTime = end.toUTC();
    m.recurringMeetingId = master.id;
    m.originalStartTime = originalStart.toUTC();
    m.isCancelled = cancelled;
    m.isAllDay = master.isAllDay;
    m.iCalUid = id + QStringLiteral("@moved");
    return m;
}

// "id start/end" per occurrence: UTC for timed meetings, local days for all-day ones.
QString recurrenceExpanderDescribe(const Meeting& m) {
    if (m.isAllDay) {
        const QDateTime start = m.startTime.toLocalTime();
        return QStringLiteral("%1 %2/%3")
            .arg(m.id, start.date().toString(Qt::ISODate),
                 QString::number(start.secsTo(m.endTime.toLocalTime()) / 3600) + QStringLiteral("h"));
    }
    return QStringLiteral("%1 %2/%3")
        .arg(m.id, m.startTime.toUTC().toString(QStringLiteral("MM-ddTHH:mm")),
             m.endTime.toUTC().toString(QStringLiteral("HH:mm")));
}

std::string recurrenceExpanderDescribe(const std::vector<MeetingWithProject>& rows) {
    QStringList lines;
    for (const MeetingWithProject& row : rows)
        lines << recurrenceExpanderDescribe(row.meeting);
    return lines.join(QStringLiteral(", ")).toStdString();
}

std::string recurrenceExpanderDescribe(const std::vector<Meeting>& rows) {
    QStringList lines;
    for (const Meeting& row : rows)
        lines << recurrenceExpanderDescribe(row);
    return lines.join(QStringLiteral(", ")).toStdString();
}

std::vector<MeetingWithProject> withProjects(const std::vector<Meeting>& meetings) {
    std::vector<MeetingWithProject> rows;
    for (const Meeting& m : meetings)
        rows.push_back({m, std::nullopt, false});
    return rows;
}

class RecurrenceExpanderTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};
};

} // namespace

TEST_F(RecurrenceExpanderTest, OccurrencesOfAWindow) {
    const QDateTime jan8 = recurrenceExpanderUtc(2024, 1, 8, 15);
    const Meeting weekly = series(QStringLiteral("weekly"), QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO"),
                                  jan8, jan8.addSecs(1800));
    const Meeting daily =
        series(QStringLiteral("daily"), QStringLiteral("RRULE:FREQ=DAILY"),
               recurrenceExpanderUtc(2024, 1, 8, 10), recurrenceExpanderUtc(2024, 1, 8, 12));
    const Meeting hourly =
        series(QStringLiteral("hourly"), QStringLiteral("RRULE:FREQ=HOURLY;INTERVAL=24"),
               recurrenceExpanderUtc(2024, 1, 8, 10), recurrenceExpanderUtc(2024, 1, 8, 11));
    const Meeting allDay = series(QStringLiteral("allday"), QStringLiteral("RRULE:FREQ=WEEKLY"),
                                  midnight(2024, 1, 8), midnight(2024, 1, 8), true);
    const Meeting twoDay = series(QStringLiteral("twoday"), QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=2"),
                                  midnight(2024, 1, 8), midnight(2024, 1, 10), true);

    struct Case {
        const char* name;
        std::vector<Meeting> masters;
        std::vector<Meeting> exceptions;
        TimeWindow window;
        const char* expected;
    };
    const Case cases[] = {
        {"a moved exception replaces its slot; a cancelled one leaves nothing",
         {weekly},
         {exceptionOf(QStringLiteral("moved"), weekly, recurrenceExpanderUtc(2024, 1, 15, 15),
                      recurrenceExpanderUtc(2024, 1, 15, 17), recurrenceExpanderUtc(2024, 1, 15, 17, 30)),
          exceptionOf(QStringLiteral("cancelled"), weekly, recurrenceExpanderUtc(2024, 1, 22, 15),
                      recurrenceExpanderUtc(2024, 1, 22, 15), recurrenceExpanderUtc(2024, 1, 22, 15), true)},
         {recurrenceExpanderUtc(2024, 1, 8), recurrenceExpanderUtc(2024, 1, 30)},
         "weekly 01-08T15:00/15:30, moved 01-15T17:00/17:30, weekly 01-29T15:00/15:30"},
        {"an occurrence that started before the window is kept while it lasts into it",
         {daily},
         {},
         {recurrenceExpanderUtc(2024, 3, 1, 11), recurrenceExpanderUtc(2024, 3, 1, 12)},
         "daily 03-01T10:00/12:00"},
        {"an EXDATE equal to a start removes it; RDATE adds one",
         {series(QStringLiteral("ex"),
                 QStringLiteral(
                     "RRULE:FREQ=DAILY;COUNT=3\nEXDATE:20240109T100000Z\r\nRDATE:20240120T100000Z,bogus"),
                 recurrenceExpanderUtc(2024, 1, 8, 10), recurrenceExpanderUtc(2024, 1, 8, 11))},
         {},
         {recurrenceExpanderUtc(2024, 1, 1), recurrenceExpanderUtc(2024, 2, 1)},
         "ex 01-08T10:00/11:00, ex 01-10T10:00/11:00, ex 01-20T10:00/11:00"},
        {"an EXDATE one second off removes nothing",
         {series(QStringLiteral("ex"), QStringLiteral("RRULE:FREQ=DAILY;COUNT=2\nEXDATE:20240109T100001Z"),
                 recurrenceExpanderUtc(2024, 1, 8, 10), recurrenceExpanderUtc(2024, 1, 8, 11))},
         {},
         {recurrenceExpanderUtc(2024, 1, 1), recurrenceExpanderUtc(2024, 2, 1)},
         "ex 01-08T10:00/11:00, ex 01-09T10:00/11:00"},
        {"a COUNT rule asked years later still counts from its start",
         {series(QStringLiteral("count"), QStringLiteral("RRULE:FREQ=MONTHLY;COUNT=40"),
                 recurrenceExpanderUtc(2020, 1, 15, 9), recurrenceExpanderUtc(2020, 1, 15, 10))},
         {},
         {recurrenceExpanderUtc(2023, 3, 1), recurrenceExpanderUtc(2023, 6, 1)},
         "count 03-15T08:00/09:00, count 04-15T08:00/09:00"}, // 4:00 in New York, daylight time or not
        {"a week start of Sunday is dropped",
         {series(QStringLiteral("su"), QStringLiteral("RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=SU,MO;WKST=SU"),
                 recurrenceExpanderUtc(2024, 1, 8, 9), recurrenceExpanderUtc(2024, 1, 8, 10))},
         {},
         {recurrenceExpanderUtc(2024, 1, 8), recurrenceExpanderUtc(2024, 1, 23)},
         "su 01-08T09:00/10:00, su 01-14T09:00/10:00, su 01-22T09:00/10:00"},
        {"a week start of Monday stays",
         {series(QStringLiteral("mo"), QStringLiteral("RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=SU,MO;WKST=MO"),
                 recurrenceExpanderUtc(2024, 1, 8, 9), recurrenceExpanderUtc(2024, 1, 8, 10))},
         {},
         {recurrenceExpanderUtc(2024, 1, 8), recurrenceExpanderUtc(2024, 1, 23)},
         "mo 01-08T09:00/10:00, mo 01-14T09:00/10:00, mo 01-22T09:00/10:00"},
        {"an exception up to 90 minutes off its slot still replaces it in a daily series",
         {daily},
         {exceptionOf(QStringLiteral("late"), daily, recurrenceExpanderUtc(2024, 1, 9, 11, 30),
                      recurrenceExpanderUtc(2024, 1, 9, 14), recurrenceExpanderUtc(2024, 1, 9, 15))},
         {recurrenceExpanderUtc(2024, 1, 9), recurrenceExpanderUtc(2024, 1, 10)},
         "late 01-09T14:00/15:00"},
        {"but not in an hourly one",
         {hourly},
         {exceptionOf(QStringLiteral("late"), hourly, recurrenceExpanderUtc(2024, 1, 9, 11),
                      recurrenceExpanderUtc(2024, 1, 9, 14), recurrenceExpanderUtc(2024, 1, 9, 15))},
         {recurrenceExpanderUtc(2024, 1, 9), recurrenceExpanderUtc(2024, 1, 10)},
         "hourly 01-09T10:00/11:00, late 01-09T14:00/15:00"},
        {"all-day occurrences last a day even when the master ends where it starts",
         {allDay},
         {},
         {midnight(2024, 1, 14), midnight(2024, 1, 23)},
         "allday 2024-01-15/24h, allday 2024-01-22/24h"},
        {"a two-day all-day occurrence that began before the window is kept",
         {twoDay},
         {},
         {midnight(2024, 1, 16), midnight(2024, 1, 17)},
         "twoday 2024-01-15/48h"},
        {"an exception whose master is not listed is dropped",
         {daily},
         {exceptionOf(QStringLiteral("orphan"), weekly, recurrenceExpanderUtc(2024, 1, 15, 15),
                      recurrenceExpanderUtc(2024, 1, 9, 17), recurrenceExpanderUtc(2024, 1, 9, 18))},
         {recurrenceExpanderUtc(2024, 1, 9), recurrenceExpanderUtc(2024, 1, 10)},
         "daily 01-09T10:00/12:00"},
        {"a rule the engine rejects hides only its own series",
         {series(QStringLiteral("broken"), QStringLiteral("RRULE:FREQ=DAILY;FREQ=WEEKLY"),
                 recurrenceExpanderUtc(2024, 1, 8, 9), recurrenceExpanderUtc(2024, 1, 8, 10)),
          daily},
         {},
         {recurrenceExpanderUtc(2024, 1, 9), recurrenceExpanderUtc(2024, 1, 10)},
         "daily 01-09T10:00/12:00"},
        {"a blank recurrence yields nothing, its exceptions included",
         {series(QStringLiteral("blank"), QStringLiteral(" \n "), recurrenceExpanderUtc(2024, 1, 8, 9),
                 recurrenceExpanderUtc(2024, 1, 8, 10))},
         {exceptionOf(QStringLiteral("moved"), series(QStringLiteral("blank"), {}, {}, {}),
                      recurrenceExpanderUtc(2024, 1, 9, 9), recurrenceExpanderUtc(2024, 1, 9, 11),
                      recurrenceExpanderUtc(2024, 1, 9, 12))},
         {recurrenceExpanderUtc(2024, 1, 9), recurrenceExpanderUtc(2024, 1, 10)},
         ""},
    };
    for (const Case& c : cases) {
        const auto result =
            expandRecurringOccurrences(withProjects(c.masters), withProjects(c.exceptions), c.window);
        EXPECT_EQ(recurrenceExpanderDescribe(result), c.expected) << c.name;
    }
}

TEST_F(RecurrenceExpanderTest, OccurrencesAreTheMastersOtherwise) {
    Meeting master = series(QStringLiteral("m"), QStringLiteral("RRULE:FREQ=DAILY"),
                            recurrenceExpanderUtc(2024, 1, 8, 10), recurrenceExpanderUtc(2024, 1, 8, 11));
    master.meetingLink = QStringLiteral("https://meet.google.com/a-b-c");
    Project project;
    project.id = QStringLiteral("p1");
    project.name = QStringLiteral("Apollo");
    Project own;
    own.id = QStringLiteral("p2");
    own.name = QStringLiteral("Zephyr");
    const Meeting moved =
        exceptionOf(QStringLiteral("x"), master, recurrenceExpanderUtc(2024, 1, 9, 10),
                    recurrenceExpanderUtc(2024, 1, 9, 13), recurrenceExpanderUtc(2024, 1, 9, 14));
    Meeting filed =
        exceptionOf(QStringLiteral("y"), master, recurrenceExpanderUtc(2024, 1, 10, 10),
                    recurrenceExpanderUtc(2024, 1, 10, 13), recurrenceExpanderUtc(2024, 1, 10, 14));
    filed.projectId = own.id;

    const auto rows = expandRecurringOccurrences(
        {{master, project, true}}, {{moved, std::nullopt, false}, {filed, own, false}},
        {recurrenceExpanderUtc(2024, 1, 8), recurrenceExpanderUtc(2024, 1, 11)});
    ASSERT_EQ(recurrenceExpanderDescribe(rows),
              "m 01-08T10:00/11:00, x 01-09T13:00/14:00, y 01-10T13:00/14:00");
    const Meeting& occurrence = rows[0].meeting;
    EXPECT_EQ(occurrence.id, master.id);
    EXPECT_EQ(occurrence.recurrence, master.recurrence);
    EXPECT_EQ(occurrence.meetingLink, master.meetingLink);
    EXPECT_FALSE(occurrence.recurringMeetingId);
    EXPECT_EQ(rows[1].meeting.iCalUid, master.iCalUid) << "exceptions take the series' UID";
    EXPECT_EQ(rows[1].meeting.recurringMeetingId, master.id);
    for (const MeetingWithProject& row : rows)
        EXPECT_TRUE(row.optionalAttendanceDefault);
    EXPECT_EQ(rows[0].project, project);
    EXPECT_EQ(rows[1].project, project) << "an exception without a project of its own shows the series'";
    EXPECT_EQ(rows[2].project, own) << "an exception filed elsewhere keeps its own project";
}

TEST_F(RecurrenceExpanderTest, TimedSeriesRepeatOnTheirZonesWallClock) {
    const QString weeklyRule = QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO");
    const QString zoneLine = QStringLiteral("DTSTART;TZID=America/New_York:20240108T100000\n");
    const QDateTime jan8 = recurrenceExpanderUtc(2024, 1, 8, 15);
    struct Case {
        const char* name;
        Meeting master;
        TimeWindow window;
        const char* expected;
    };
    const Case cases[] = {
        {"with its zone a weekly 10:00 stays at 10:00 after the spring change",
         series(QStringLiteral("zoned"), zoneLine + weeklyRule, jan8, jan8.addSecs(3600)),
         {recurrenceExpanderUtc(2024, 1, 15), recurrenceExpanderUtc(2024, 1, 16)},
         "zoned 01-15T15:00/16:00"},
        {"(April)",
         series(QStringLiteral("zoned"), zoneLine + weeklyRule, jan8, jan8.addSecs(3600)),
         {recurrenceExpanderUtc(2024, 4, 1), recurrenceExpanderUtc(2024, 4, 2)},
         "zoned 04-01T14:00/15:00"},
        {"without it the series repeats on the user's clock",
         series(QStringLiteral("local"), weeklyRule, jan8, jan8.addSecs(3600)),
         {recurrenceExpanderUtc(2024, 4, 1), recurrenceExpanderUtc(2024, 4, 2)},
         "local 04-01T14:00/15:00"},
        {"a start written in UTC repeats on UTC",
         series(QStringLiteral("utc"), QStringLiteral("DTSTART:20240108T150000Z\n") + weeklyRule, jan8,
                jan8.addSecs(3600)),
         {recurrenceExpanderUtc(2024, 4, 1), recurrenceExpanderUtc(2024, 4, 2)},
         "utc 04-01T15:00/16:00"},
        {"an exclusion is read in its own zone",
         series(QStringLiteral("zoned"),
                zoneLine + weeklyRule + QStringLiteral("\nEXDATE;TZID=America/New_York:20240115T100000"),
                jan8, jan8.addSecs(3600)),
         {recurrenceExpanderUtc(2024, 1, 8), recurrenceExpanderUtc(2024, 1, 23)},
         "zoned 01-08T15:00/16:00, zoned 01-22T15:00/16:00"},
        {"a floating exclusion is read in the series' zone, a UTC one as UTC",
         series(QStringLiteral("zoned"),
                zoneLine + weeklyRule + QStringLiteral("\nEXDATE:20240415T100000,20240422T100000Z"), jan8,
                jan8.addSecs(3600)),
         {recurrenceExpanderUtc(2024, 4, 15), recurrenceExpanderUtc(2024, 4, 23)},
         "zoned 04-22T14:00/15:00"},
        {"UNTIL is an instant: 12:00 UTC ends the series before that day's 10:00 local",
         series(QStringLiteral("until"),
                zoneLine + QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO;UNTIL=20240408T120000Z"), jan8,
                jan8.addSecs(3600)),
         {recurrenceExpanderUtc(2024, 4, 1), recurrenceExpanderUtc(2024, 4, 16)},
         "until 04-01T14:00/15:00"},
        {"a start skipped by the spring change takes the offset before it",
         series(QStringLiteral("gap"),
                QStringLiteral("DTSTART;TZID=America/New_York:20240301T023000\nRRULE:FREQ=DAILY"),
                recurrenceExpanderUtc(2024, 3, 1, 7, 30), recurrenceExpanderUtc(2024, 3, 1, 8)),
         {recurrenceExpanderUtc(2024, 3, 9, 12), recurrenceExpanderUtc(2024, 3, 11, 12)},
         "gap 03-10T07:30/08:00, gap 03-11T06:30/07:00"},
        {"a start repeated by the autumn change takes its first instant",
         series(QStringLiteral("fold"),
                QStringLiteral("DTSTART;TZID=America/New_York:20241001T013000\nRRULE:FREQ=DAILY"),
                recurrenceExpanderUtc(2024, 10, 1, 5, 30), recurrenceExpanderUtc(2024, 10, 1, 6)),
         {recurrenceExpanderUtc(2024, 11, 3), recurrenceExpanderUtc(2024, 11, 4)},
         "fold 11-03T05:30/06:00"},
        {"a zone the system does not know falls back to the user's",
         series(QStringLiteral("unknown"),
                QStringLiteral("DTSTART;TZID=Mars/Olympus:20240108T100000\n") + weeklyRule, jan8,
                jan8.addSecs(3600)),
         {recurrenceExpanderUtc(2024, 4, 1), recurrenceExpanderUtc(2024, 4, 2)},
         "unknown 04-01T14:00/15:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recurrenceExpanderDescribe(RecurrenceExpander::expand(c.master, {}, c.window)), c.expected)
            << c.name;
}

TEST_F(RecurrenceExpanderTest, ExpansionStopsAtItsLimit) {
    const Meeting everySecond =
        series(QStringLiteral("flood"), QStringLiteral("RRULE:FREQ=SECONDLY"),
               recurrenceExpanderUtc(2024, 1, 8, 9), recurrenceExpanderUtc(2024, 1, 8, 9, 0, 1));
    const auto result = RecurrenceExpander::expand(
        everySecond, {}, {recurrenceExpanderUtc(2024, 1, 8), recurrenceExpanderUtc(2024, 1, 9)});
    EXPECT_EQ(qsizetype(result.size()), maxInstancesPerSeries);
    EXPECT_EQ(result.back().startTime,
              recurrenceExpanderUtc(2024, 1, 8, 9).addSecs(maxInstancesPerSeries - 1));
}

TEST_F(RecurrenceExpanderTest, NearestOccurrence) {
    const Meeting weekly =
        series(QStringLiteral("w"), QStringLiteral("RRULE:FREQ=WEEKLY"),
               recurrenceExpanderUtc(2024, 1, 8, 15), recurrenceExpanderUtc(2024, 1, 8, 16));
    struct Case {
        const char* name;
        Meeting master;
        QDateTime target;
        std::optional<QDateTime> expected;
    };
    const Case cases[] = {
        {"inside an occurrence", weekly, recurrenceExpanderUtc(2024, 1, 15, 15, 30),
         recurrenceExpanderUtc(2024, 1, 15, 15)},
        {"nearer the end of the earlier one", weekly, recurrenceExpanderUtc(2024, 1, 18, 12),
         recurrenceExpanderUtc(2024, 1, 15, 15)},
        {"nearer the start of the later one", weekly, recurrenceExpanderUtc(2024, 1, 20, 12),
         recurrenceExpanderUtc(2024, 1, 22, 15)},
        {"none within a year", weekly, recurrenceExpanderUtc(2021, 1, 1), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearestOccurrenceStart(c.master, {}, c.target), c.expected) << c.name;
}

TEST(RecurrenceExpanderHavana, AllDayOccurrencesKeepTheirDaysWhenMidnightIsSkipped) {
    // Havana moves its clocks at midnight: 10 March 2024 begins at 01:00, 3 November has two midnights.
    const test::ScopedTimeZone zone("America/Havana");
    const Meeting daily = series(QStringLiteral("d"), QStringLiteral("RRULE:FREQ=DAILY"),
                                 midnight(2024, 3, 8), midnight(2024, 3, 9), true);
    const auto result = RecurrenceExpander::expand(daily, {}, {midnight(2024, 3, 9), midnight(2024, 3, 12)});
    EXPECT_EQ(recurrenceExpanderDescribe(result), "d 2024-03-09/24h, d 2024-03-10/23h, d 2024-03-11/24h");
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[1].startTime.toLocalTime().time(), QTime(1, 0)) << "the day's first instant";

    const auto autumn = RecurrenceExpander::expand(daily, {}, {midnight(2024, 11, 2), midnight(2024, 11, 4)});
    EXPECT_EQ(recurrenceExpanderDescribe(autumn), "d 2024-11-02/24h, d 2024-11-03/25h")
        << "the 3rd begins at its first midnight";

    const Meeting timed = series(
        QStringLiteral("t"), QStringLiteral("DTSTART;TZID=America/Havana:20240301T003000\nRRULE:FREQ=DAILY"),
        recurrenceExpanderUtc(2024, 3, 1, 5, 30), recurrenceExpanderUtc(2024, 3, 1, 6));
    EXPECT_EQ(recurrenceExpanderDescribe(RecurrenceExpander::expand(
                  timed, {}, {recurrenceExpanderUtc(2024, 3, 10), recurrenceExpanderUtc(2024, 3, 11)})),
              "t 03-10T05:30/06:00")
        << "00:30 does not exist that night; it takes the offset before the change";
}

TEST(RecurrenceExpanderClockChanges, ASeriesWithoutAZoneKeepsTheUsersTimeAcrossBothChangesOf2026) {
    // New York changes on 8 March and 1 November 2026, Berlin on 29 March and 25 October.
    for (const char* zoneId : {"America/New_York", "Europe/Berlin"}) {
        const test::ScopedTimeZone zone(zoneId);
        const QDateTime start = test::local(2026, 2, 2, 9); // a Monday in February, 9:00 where the user is
        const Meeting weekly = series(QStringLiteral("weekly"), QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO"),
                                      start, start.addSecs(3600));
        for (const QDate monday : {QDate(2026, 2, 23), QDate(2026, 4, 6), QDate(2026, 11, 9)}) {
            const auto rows = RecurrenceExpander::expand(
                weekly, {}, {monday.startOfDay(Qt::LocalTime), monday.addDays(1).startOfDay(Qt::LocalTime)});
            ASSERT_EQ(rows.size(), 1u) << zoneId << ' ' << monday.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(rows[0].startTime.toLocalTime(),
                      test::local(monday.year(), monday.month(), monday.day(), 9))
                << zoneId << ' ' << monday.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(rows[0].startTime.secsTo(rows[0].endTime), 3600);
        }
    }
}
