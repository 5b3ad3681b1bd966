#include "app/core/meetings/occurrence_attendance_provider.h"
#include "app/core/meetings/recurring_meetings_providers.h"
#include "app/core/time/current_time.h"
#include "app/core/time/local_day.h"
#include "app/core/today/today_providers.h"
#include "tests/app/core/today/today_data_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

QStringList titles(const std::vector<TodayTask>& tasks) {
    QStringList list;
    for (const auto& t : tasks)
        list << t.title;
    return list;
}

QStringList titles(const std::vector<ScheduleItem>& items) {
    QStringList list;
    for (const auto& i : items)
        list << i.title;
    return list;
}

} // namespace

// New York falls back at 02:00 on 2 November 2025 and Havana at 01:00: a 25-hour day in both.
TEST(TodayProviders, TheDayRollsOverOnceAtMidnightAndEveryDayBoundListFollows) {
    for (const char* zone : {"America/New_York", "America/Havana"}) {
        SCOPED_TRACE(zone);
        test::TodayData d(zone, QDate(2025, 11, 2), QTime(0, 30));
        const QDateTime nov2 = localMidnight(QDate(2025, 11, 2));
        const QDateTime nov3 = localMidnight(QDate(2025, 11, 3));
        d.addTask("Sunday chores", [&](TasksCompanion& t) { t.scheduledDate = nov2; });
        d.addTask("Monday report", [&](TasksCompanion& t) { t.scheduledDate = nov3; });
        d.addMeeting("Sunday brunch", nov2.addSecs(11 * 3600), nov2.addSecs(12 * 3600));
        d.addMeeting("Monday standup", nov3.addSecs(9 * 3600), nov3.addSecs(10 * 3600));

        std::vector<QDateTime> days;
        auto day = d.c().listen(currentDayProvider, [&](const QDateTime& v) { days.push_back(v); },
                                {.fireImmediately = true});
        auto groups = d.c().listen(todayTaskGroupsProvider, [](const TaskGroups&) {});
        auto schedule = d.c().listen(todayScheduleProvider, [](const std::vector<ScheduleItem>&) {});
        auto count = d.c().listen(pastIncompleteCountProvider, [](const AsyncValue<qint64>&) {});
        d.settle();
        EXPECT_EQ(titles(d.c().read(todayTaskGroupsProvider).today), QStringList{"Sunday chores"});
        EXPECT_EQ(titles(d.c().read(todayScheduleProvider)), QStringList{"Sunday brunch"});
        EXPECT_EQ(d.c().read(pastIncompleteCountProvider).value(), 0);

        // Through the repeated hour to just past the next midnight, a few minutes at a time.
        while (d.clock().now() < nov3.addSecs(10 * 60)) {
            d.clock().advance(5min);
            test::drainEvents();
        }
        d.settle();
        EXPECT_EQ(days, (std::vector{nov2, nov3}));
        EXPECT_EQ(titles(d.c().read(todayTaskGroupsProvider).today), QStringList{"Monday report"});
        EXPECT_EQ(titles(d.c().read(todayScheduleProvider)), QStringList{"Monday standup"});
        EXPECT_EQ(d.c().read(pastIncompleteCountProvider).value(), 1);
    }
}

TEST(TodayProviders, LoadingOrFailedListsGiveEmptyGroupsAndSchedule) {
    test::ScopedTimeZone pinned("America/New_York");
    const auto failing = [](Ref&) {
        return Stream<std::vector<TaskWithProject>>([](auto sink) -> std::function<void()> {
            sink->addError(std::make_exception_ptr(std::runtime_error("disk I/O error")));
            return {};
        });
    };
    const auto silent = [](Ref&) {
        return Stream<std::vector<MeetingWithProject>>([](auto) -> std::function<void()> { return {}; });
    };
    ProviderContainer c({
        currentDayProvider.overrideWithValue(localMidnight(QDate(2025, 3, 11))),
        todayTaskListRowsProvider.overrideWith(failing),
        reviewTaskIdsProvider.overrideWithValue(QSet<QString>{}),
        openAgentRunsProvider.overrideWithValue(QHash<QString, AgentRun>{}),
        todayMeetingRowsProvider.overrideWith(silent),
        recurringMastersProvider.overrideWith(silent),
        recurringExceptionsProvider.overrideWith(silent),
        todayTimeEntryRowsProvider.overrideWithValue(std::vector<TimeEntryWithTaskAndProject>{}),
        occurrenceAttendanceProvider.overrideWithValue(OccurrenceAttendanceMap{}),
    });
    auto groups = c.listen(todayTaskGroupsProvider, [](const TaskGroups&) {});
    auto location = c.listen(todayWorkingLocationProvider, [](const TodayWorkingLocation&) {});
    test::drainEvents();
    EXPECT_TRUE(c.read(todayTaskListRowsProvider).hasError());
    EXPECT_TRUE(c.read(todayTaskGroupsProvider).isEmpty());
    EXPECT_TRUE(c.read(todayScheduleProvider).empty());
    EXPECT_EQ(c.read(todayWorkingLocationProvider), TodayWorkingLocation{});
}

// A weekly 9:00 series begun in February, before New York's spring change on 8 March 2026, with no zone of
// its own (Google named none): on a Monday in April Today shows it at 9:00, not 10:00.
TEST(TodayProviders, AWeeklySeriesFromBeforeTheClockChangeKeepsItsTime) {
    test::TodayData d("America/New_York", QDate(2026, 4, 6), QTime(8, 0));
    const QDateTime start(QDate(2026, 2, 2), QTime(9, 0), Qt::LocalTime);
    const QString id = d.addMeeting("Weekly sync", start, start.addSecs(3600));
    d.write([&](SqlConnection& c) {
        c.execute(
            QStringLiteral("UPDATE meetings SET recurrence = 'RRULE:FREQ=WEEKLY;BYDAY=MO' WHERE id = ?"),
            {id});
    });
    auto schedule = d.c().listen(todayScheduleProvider, [](const std::vector<ScheduleItem>&) {});
    d.settle();
    const auto items = d.c().read(todayScheduleProvider);
    ASSERT_EQ(titles(items), QStringList{"Weekly sync"});
    EXPECT_EQ(items[0].start, QDateTime(QDate(2026, 4, 6), QTime(9, 0), Qt::LocalTime));
    EXPECT_EQ(items[0].startLabel, "9:00");
}
