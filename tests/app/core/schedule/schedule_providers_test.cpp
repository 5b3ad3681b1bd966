#include "app/core/meetings/occurrence_attendance_provider.h"
#include "app/core/meetings/recurring_meetings_providers.h"
#include "app/core/time/current_time.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::local;

namespace {

class ScheduleProvidersTest : public test::ScheduleDataTest {
protected:
    const DateRange week_ = DateRange::week(local(2025, 3, 2)); // Sunday 2 to Saturday 8 March

    template <typename P> Subscription keep(const P& provider) {
        return c().listen(provider, [](const auto&) {});
    }

    static QStringList titles(const std::vector<CalEvent>& events) {
        QStringList list;
        for (const auto& e : events)
            list << e.title;
        return list;
    }
    static QStringList titles(const std::vector<ScheduledTask>& tasks) {
        QStringList list;
        for (const auto& t : tasks)
            list << t.title;
        return list;
    }
};

} // namespace

TEST_F(ScheduleProvidersTest, EqualRangesShareOneInstanceAndOneSubscription) {
    int builds = 0;
    makeContainer({rangeMeetingRowsProvider.overrideWith([&builds](Ref& ref, const DateRange& range) {
        ++builds;
        return ref.watch(meetingsDaoProvider)->watchInRangeWithProject(range.start, range.end);
    })});
    auto week = keep(rangeEventsProvider(week_));
    auto sameWeek = keep(rangeEventsProvider(
        DateRange{CalDate::startOfWeek(local(2025, 3, 5, 15)), CalDate::addDays(local(2025, 3, 2), 7)}));
    settle();
    EXPECT_EQ(builds, 1);
    auto other = keep(rangeEventsProvider(DateRange::week(local(2025, 3, 9))));
    settle();
    EXPECT_EQ(builds, 2);

    week.cancel();
    sameWeek.cancel();
    EXPECT_TRUE(c().exists(rangeEventsProvider(week_))); // disposal waits one turn
    test::drainEvents();
    EXPECT_FALSE(c().exists(rangeEventsProvider(week_)));
    EXPECT_FALSE(c().exists(rangeMeetingRowsProvider(week_)));
    EXPECT_TRUE(c().exists(rangeMeetingRowsProvider(DateRange::week(local(2025, 3, 9)))));
}

TEST_F(ScheduleProvidersTest, EventsMergeMeetingsOccurrencesAndCalendarsAndSkipABadRule) {
    // Empty, not failed, while the lists load.
    auto events = keep(rangeEventsProvider(week_));
    EXPECT_TRUE(c().read(rangeEventsProvider(week_)).empty());

    const QString calA = calendar("a");
    const QString calB = calendar("b");
    QStringList masters;
    for (const auto& [cal, id] :
         {std::pair(calA, QStringLiteral("ev-a")), std::pair(calB, QStringLiteral("ev-b"))})
        masters << addMeeting("Weekly sync", local(2025, 2, 25, 9), local(2025, 2, 25, 9, 30),
                              [&](MeetingsCompanion& m) {
                                  m.calendarSubscriptionId = cal;
                                  m.externalId = id;
                                  m.origin = MeetingOrigin::google;
                                  m.iCalUid = QStringLiteral("weekly@google.com");
                                  m.recurrence = QStringLiteral("RRULE:FREQ=DAILY;COUNT=20");
                              });
    addMeeting("Broken series", local(2025, 3, 3, 8), local(2025, 3, 3, 9),
               [](MeetingsCompanion& m) { m.recurrence = QStringLiteral("RRULE:FREQ=SOMETIMES"); });
    addMeeting("Planning", local(2025, 3, 4, 8, 15), local(2025, 3, 4, 9));
    for (const auto& master : masters)
        test::await(db().meetingsDao().setOccurrenceAttendance(master, local(2025, 3, 4, 9),
                                                               AttendanceIntent::notAttended));
    settle();

    const auto& list = c().read(rangeEventsProvider(week_));
    ASSERT_EQ(list.size(), 8u); // seven occurrences and one standalone meeting
    EXPECT_FALSE(titles(list).contains("Broken series"));
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_LE(list[i - 1].start, list[i].start);
    for (const auto& e : list) {
        if (e.title != "Weekly sync") continue;
        EXPECT_EQ(e.calendarCount, 2);
        EXPECT_EQ(e.calendarIds, (QSet<QString>{calA, calB}));
        EXPECT_TRUE(e.isRecurring);
        ASSERT_TRUE(e.attendance);
        EXPECT_EQ(e.attendance->intent, e.start == local(2025, 3, 4, 9)
                                            ? std::optional(AttendanceIntent::notAttended)
                                            : std::nullopt);
    }
    EXPECT_EQ(titles(list).mid(2, 2), (QStringList{"Planning", "Weekly sync"})); // Tuesday 8:15, then 9:00
}

TEST_F(ScheduleProvidersTest, TasksPerDayAreScheduledOrWorkedOn) {
    const QString report = addTask("Report", local(2025, 3, 3));   // scheduled Monday
    addEntry(report, local(2025, 3, 5, 9), local(2025, 3, 5, 10)); // tracked Wednesday, twice
    addEntry(report, local(2025, 3, 5, 14), local(2025, 3, 5, 15));
    const QString migration = addTask("Migration");
    addEntry(migration, local(2025, 3, 2, 16), std::nullopt); // still running since Sunday
    addTask("b ordered", local(2025, 3, 3), std::nullopt, std::nullopt, TaskStatus::todo, 2);
    addTask("a ordered", local(2025, 3, 3), std::nullopt, std::nullopt, TaskStatus::done, 2);
    addTask("first", local(2025, 3, 3), std::nullopt, std::nullopt, TaskStatus::todo, 1);
    auto keepIt = keep(scheduledTasksByDayProvider(week_));
    settle();

    const auto& byDay = c().read(scheduledTasksByDayProvider(week_));
    EXPECT_EQ(titles(byDay.value(local(2025, 3, 2))), QStringList{"Migration"});
    EXPECT_EQ(titles(byDay.value(local(2025, 3, 3))),
              (QStringList{"first", "a ordered", "b ordered", "Migration", "Report"}));
    EXPECT_EQ(titles(byDay.value(local(2025, 3, 4))), QStringList{"Migration"});
    EXPECT_EQ(titles(byDay.value(local(2025, 3, 5))), QStringList{"Report"});
    EXPECT_FALSE(byDay.contains(local(2025, 3, 6)));
    EXPECT_TRUE(byDay.value(local(2025, 3, 3))[1].isDone);
}

// Where the clocks jump over midnight a day starts at 1:00: rows still land on the day they fall in, and
// the capacity of an overdue task weighs on today.
TEST_F(ScheduleProvidersTest, TasksAndCapacitiesKeepTheirDaysWhereADayStartsAfterMidnight) {
    test::ScopedTimeZone havana("America/Havana");
    clock_.set(local(2024, 3, 11, 9));
    const DateRange week = DateRange::week(localMidnight(QDate(2024, 3, 10))); // Sunday 10 starts at 1:00
    ASSERT_EQ(week.start, local(2024, 3, 10, 1));
    addTask("At the start", localMidnight(QDate(2024, 3, 10)));
    addTask("Last minute", local(2024, 3, 10, 23, 59));
    addTask("Before the week", local(2024, 3, 9, 23, 30));
    const QString overnight = addTask("Overnight");
    addEntry(overnight, local(2024, 3, 9, 22), local(2024, 3, 11, 0, 30));
    addTask("Overdue", std::nullopt, local(2024, 3, 1), 30);
    auto tasks = keep(scheduledTasksByDayProvider(week));
    auto capacities = keep(dayCapacitiesProvider(week));
    settle();

    const auto& byDay = c().read(scheduledTasksByDayProvider(week));
    EXPECT_EQ(byDay.keys(), (QList<QDateTime>{local(2024, 3, 10, 1), local(2024, 3, 11)}));
    EXPECT_EQ(titles(byDay.value(local(2024, 3, 10, 1))),
              (QStringList{"At the start", "Last minute", "Overnight"}));
    EXPECT_EQ(titles(byDay.value(local(2024, 3, 11))), QStringList{"Overnight"});

    const auto& capacity = c().read(dayCapacitiesProvider(week));
    ASSERT_EQ(capacity.size(), 7);
    EXPECT_EQ(capacity.firstKey(), local(2024, 3, 10, 1));
    EXPECT_EQ(capacity.value(local(2024, 3, 11)).plannedMinutes, 30);
    EXPECT_EQ(capacity.value(local(2024, 3, 10, 1)).plannedMinutes, 0);
}

TEST_F(ScheduleProvidersTest, EachDayKeepsItsLatestStartedWorkSession) {
    write([&](SqlConnection& conn) {
        for (const auto& start : {local(2025, 3, 3, 13), local(2025, 3, 3, 8), local(2025, 3, 4, 9)}) {
            auto s = WorkSessionsCompanion::insert(
                local(start.date().year(), start.date().month(), start.date().day()), start);
            s.id = genId();
            conn.insert(db().workSessions(), s);
        }
    });
    auto keepIt = keep(workSessionsByDayProvider(week_));
    settle();
    const auto& byDay = c().read(workSessionsByDayProvider(week_));
    ASSERT_EQ(byDay.size(), 2);
    EXPECT_EQ(byDay.value(local(2025, 3, 3)).startedAt, local(2025, 3, 3, 13));
}

TEST_F(ScheduleProvidersTest, CapacityTasksListATaskOnceInItsFirstPlace) {
    const QString both = addTask("both", local(2025, 3, 5), local(2025, 2, 20));
    const QString overdue = addTask("overdue", std::nullopt, local(2025, 2, 21));
    addTask("done", local(2025, 3, 5), std::nullopt, std::nullopt, TaskStatus::done);
    auto keepIt = keep(rangeCapacityTasksProvider(week_));
    settle();
    QStringList ids;
    for (const auto& t : c().read(rangeCapacityTasksProvider(week_)))
        ids << t.id;
    EXPECT_EQ(ids, (QStringList{both, overdue}));
}

TEST_F(ScheduleProvidersTest, CapacitiesOfEveryDayFromEventsTasksAndSummaries) {
    const DateRange autumn = DateRange::week(local(2025, 11, 2)); // clocks go back on its first day
    clock_.set(local(2025, 11, 4, 9, 0));
    const QString estimated = addTask("estimated", local(2025, 11, 5), std::nullopt, 120);
    addEntry(estimated, local(2025, 11, 3, 9), local(2025, 11, 3, 9, 45, 50)); // 45 whole minutes worked
    addTask("due later", std::nullopt, local(2025, 11, 12), 60);
    addMeeting("Review", local(2025, 11, 5, 10), local(2025, 11, 5, 11));
    auto keepIt = keep(dayCapacitiesProvider(autumn));
    settle();

    const auto& capacities = c().read(dayCapacitiesProvider(autumn));
    ASSERT_EQ(capacities.size(), 7);
    QDateTime day = autumn.start;
    for (auto it = capacities.cbegin(); it != capacities.cend(); ++it, day = CalDate::addDays(day, 1)) {
        EXPECT_EQ(it.key(), day);
        EXPECT_EQ(it.key().time(), QTime(0, 0));
    }
    const DayCapacity wednesday = capacities.value(local(2025, 11, 5));
    EXPECT_EQ(wednesday.plannedMinutes, 75);
    EXPECT_EQ(wednesday.meetingMinutes, 60);
    int planned = 0;
    for (const auto& capacity : capacities)
        planned += capacity.plannedMinutes;
    EXPECT_EQ(planned, 75); // the task due after the week weighs on none of its days
    EXPECT_EQ(c().read(todayCapacityProvider), capacities.value(local(2025, 11, 4)));
}

TEST_F(ScheduleProvidersTest, AMinuteRecomputesWithoutReadingTheDatabase) {
    int builds = 0;
    makeContainer({rangeTaskRowsProvider.overrideWith([&builds](Ref& ref, const DateRange& range) {
        ++builds;
        return ref.watch(tasksDaoProvider)->watchInRangeWithProject(range.start, range.end);
    })});
    const DateRange today = DateRange::day(local(2025, 3, 4));
    std::vector<int> elapsed;
    auto subscription = c().listen(dayCapacitiesProvider(today), [&](const QMap<QDateTime, DayCapacity>& m) {
        elapsed.push_back(m.first().elapsedMinutes);
    });
    settle();
    const int buildsBefore = builds;
    clock_.advance(1min);
    c().invalidate(currentMinuteProvider);
    settle();
    EXPECT_EQ(builds, buildsBefore);
    ASSERT_FALSE(elapsed.empty());
    EXPECT_EQ(elapsed.back(), 121); // 8:00 to 10:01
}

TEST_F(ScheduleProvidersTest, MarkingATentativeMeetingPlannedConsumesCapacity) {
    const QString id =
        addMeeting("Maybe", local(2025, 3, 5, 13), local(2025, 3, 5, 14),
                   [](MeetingsCompanion& m) { m.responseStatus = CalendarResponseStatus::tentative; });
    auto keepIt = keep(dayCapacitiesProvider(week_));
    settle();
    EXPECT_EQ(c().read(dayCapacitiesProvider(week_)).value(local(2025, 3, 5)).meetingMinutes, 0);
    test::await(db().meetingsDao().setAttendanceIntent(id, AttendanceIntent::planned));
    settle();
    EXPECT_EQ(c().read(dayCapacitiesProvider(week_)).value(local(2025, 3, 5)).meetingMinutes, 60);
}

TEST_F(ScheduleProvidersTest, TodaysDayLoad) {
    addMeeting("Standup", local(2025, 3, 4, 9), local(2025, 3, 4, 9, 15));
    addMeeting("Offsite", local(2025, 3, 4), local(2025, 3, 5),
               [](MeetingsCompanion& m) { m.isAllDay = true; });
    addMeeting("Tomorrow", local(2025, 3, 5, 9), local(2025, 3, 5, 10));
    addEntry(std::nullopt, local(2025, 3, 4, 8), local(2025, 3, 4, 8, 30));
    addTask("estimated", local(2025, 3, 4), std::nullopt, 30);
    addTask("unestimated", local(2025, 3, 4, 15));
    addTask("finished", local(2025, 3, 4), std::nullopt, 90, TaskStatus::done);
    auto keepIt = keep(todayDayLoadProvider);
    settle();
    const DayLoad& load = c().read(todayDayLoadProvider);
    EXPECT_EQ(load.day, local(2025, 3, 4));
    EXPECT_EQ(load.businessStartHour, 8); // no settings row stored
    EXPECT_EQ(load.businessEndHour, 17);
    EXPECT_EQ(load.meetingMinutes, 15); // the all-day and tomorrow's meetings count nothing
    EXPECT_EQ(load.scheduledTaskCount, 2);
    EXPECT_EQ(load.committedMinutes, 60);
    EXPECT_EQ(load.now, local(2025, 3, 4, 10));
}

TEST_F(ScheduleProvidersTest, BacklogOverlayOpens) {
    EXPECT_FALSE(c().read(backlogOverlayOpenProvider));
    EXPECT_TRUE(c().notifier(backlogOverlayOpenProvider).toggle());
    EXPECT_TRUE(c().read(backlogOverlayOpenProvider));
    EXPECT_FALSE(c().notifier(backlogOverlayOpenProvider).toggle());
    c().notifier(backlogOverlayOpenProvider).toggle();
    c().notifier(backlogOverlayOpenProvider).close();
    EXPECT_FALSE(c().read(backlogOverlayOpenProvider));
}

// Tracked time in what is left of a day's window counts as logged, a running entry up to now; the spans
// are read from the entries alone and follow a new one. Days of entries are their local days, also on the
// day the clocks go forward.
TEST_F(ScheduleProvidersTest, TrackedTimeFillsEachDaysLoggedMinutesAndFollowsNewEntries) {
    const QString task = addTask("tracked");
    addEntry(task, local(2025, 3, 4, 11), local(2025, 3, 4, 11, 30));
    addEntry(std::nullopt, local(2025, 3, 4, 11, 15), local(2025, 3, 4, 12)); // overlaps: counted once
    addEntry(task, local(2025, 3, 9, 13), local(2025, 3, 9, 14));             // after the week
    addEntry(task, local(2025, 3, 5, 9), local(2025, 3, 5, 9, 20));
    addEntry(task, local(2025, 3, 4, 9), std::nullopt); // running: ends now, before the rest of today
    auto keepIt = keep(dayCapacitiesProvider(week_));
    settle();
    const auto logged = [&](int day) {
        return c().read(dayCapacitiesProvider(week_)).value(local(2025, 3, day)).loggedMinutes;
    };
    EXPECT_EQ(logged(4), 60);
    EXPECT_EQ(logged(5), 20);
    EXPECT_EQ(logged(8), 0);

    addEntry(task, local(2025, 3, 4, 15), local(2025, 3, 4, 15, 45));
    settle();
    EXPECT_EQ(logged(4), 105);

    // Sunday 9 March springs forward at 2:00 and belongs to the week after.
    const DateRange next = DateRange::week(local(2025, 3, 9));
    auto keepNext = keep(dayCapacitiesProvider(next));
    settle();
    EXPECT_EQ(c().read(dayCapacitiesProvider(next)).value(local(2025, 3, 9)).loggedMinutes, 60);
}
