#include "app/core/schedule/schedule_filters.h"
#include "tests/app/core/schedule/schedule_rows.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::block;
using test::local;

namespace {

class ScheduleFiltersTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};
    ProviderContainer container_;
    ScheduleFiltersController& controller() { return container_.notifier(scheduleFiltersProvider); }
    const ScheduleFilters& filters() { return container_.read(scheduleFiltersProvider); }

    const QDateTime today_ = local(2025, 3, 4);

    static CalEvent googleMeeting(const QString& id, QSet<QString> calendars) {
        auto e = block(id, local(2025, 3, 4, 10), local(2025, 3, 4, 11));
        e.calendarIds = std::move(calendars);
        e.calendarCount = std::max<int>(1, int(e.calendarIds.size()));
        return e;
    }
    static CalEvent appMeeting() { return block("app", local(2025, 3, 4, 12), local(2025, 3, 4, 13)); }
    static CalEvent tracked(std::optional<QString> taskId) {
        auto e = block(taskId ? "on-task" : "project-time", local(2025, 3, 4, 14), local(2025, 3, 4, 15));
        e.isMeeting = false;
        e.taskId = std::move(taskId);
        e.projectId = QStringLiteral("p1");
        return e;
    }
    static ScheduleTaskView task(std::optional<QDateTime> due, std::optional<QDateTime> scheduled,
                                 bool done = false) {
        return {QStringLiteral("t"), QStringLiteral("p1"), done, due, scheduled};
    }
};

} // namespace

TEST_F(ScheduleFiltersTest, DefaultsPassEverythingButDeclinedMeetings) {
    auto declined = googleMeeting("no", {"cal-a"});
    declined.responseStatus = CalendarResponseStatus::declined;
    EXPECT_FALSE(filters().hasFilters());
    EXPECT_TRUE(filters().matchesCalEvent(googleMeeting("g", {"cal-a"})));
    EXPECT_TRUE(filters().matchesCalEvent(tracked("t1")));
    EXPECT_TRUE(filters().matchesCalEvent(tracked(std::nullopt)));
    EXPECT_FALSE(filters().matchesCalEvent(declined));
    EXPECT_TRUE(filters().matchesTodayTask(task(std::nullopt, std::nullopt, true), today_));
    EXPECT_FALSE(filters().matchesScheduleItem(
        {true, std::nullopt, std::nullopt, {}, CalendarResponseStatus::declined}));

    EXPECT_TRUE(controller().setIncludeDeclined(true).matchesCalEvent(declined));
    EXPECT_TRUE(filters().hasFilters());
    EXPECT_FALSE(controller().clear().hasFilters());
    EXPECT_EQ(filters(), ScheduleFilters{});
}

TEST_F(ScheduleFiltersTest, ContentTypesHideTheirKindOfEntry) {
    controller().toggleContentType(ScheduleContentType::nonTaskWork);
    EXPECT_FALSE(filters().matchesCalEvent(tracked(std::nullopt)));
    EXPECT_TRUE(filters().matchesCalEvent(tracked("t1")));
    controller().toggleContentType(ScheduleContentType::tasks);
    EXPECT_FALSE(filters().matchesCalEvent(tracked("t1")));
    EXPECT_FALSE(filters().matchesTodayTask(task(std::nullopt, std::nullopt), today_));
    EXPECT_FALSE(
        filters().matchesScheduleItem({false, QStringLiteral("t1"), std::nullopt, {}, std::nullopt}));
    EXPECT_TRUE(filters().matchesCalEvent(appMeeting()));
    controller().toggleContentType(ScheduleContentType::events);
    EXPECT_FALSE(filters().matchesCalEvent(appMeeting()));
    EXPECT_TRUE(filters().contentTypes.empty()); // allowed, and nothing shows
    controller().toggleContentType(ScheduleContentType::tasks);
    EXPECT_TRUE(filters().matchesCalEvent(tracked("t1")));
}

TEST_F(ScheduleFiltersTest, CalendarsAndNativeEntries) {
    controller().toggleCalendarSource(QStringLiteral("cal-a"));
    EXPECT_TRUE(filters().matchesCalEvent(googleMeeting("one", {"cal-a"})));
    EXPECT_FALSE(filters().matchesCalEvent(googleMeeting("other", {"cal-b"})));
    EXPECT_TRUE(filters().matchesCalEvent(googleMeeting("both", {"cal-b", "cal-a"})));
    EXPECT_FALSE(filters().matchesCalEvent(appMeeting()));
    EXPECT_FALSE(filters().matchesCalEvent(tracked("t1")));
    controller().toggleCalendarSource(nativeCalendarSource);
    EXPECT_TRUE(filters().matchesCalEvent(appMeeting()));
    EXPECT_TRUE(filters().matchesCalEvent(tracked("t1")));
    EXPECT_TRUE(
        filters().matchesScheduleItem({true, std::nullopt, std::nullopt, {"cal-z", "cal-a"}, std::nullopt}));
}

TEST_F(ScheduleFiltersTest, ProjectsAndStatuses) {
    controller().toggleProject(QStringLiteral("p1"));
    EXPECT_TRUE(filters().matchesCalEvent(tracked("t1")));
    EXPECT_FALSE(filters().matchesCalEvent(appMeeting())); // no project
    controller().toggleTaskStatus(ScheduleTaskStatus::completed);
    EXPECT_FALSE(filters().matchesCalEvent(tracked("t1")));        // work on a task counts as open
    EXPECT_TRUE(filters().matchesCalEvent(tracked(std::nullopt))); // the status rule skips other work
    EXPECT_TRUE(filters().matchesTodayTask(task(std::nullopt, std::nullopt, true), today_));
    EXPECT_FALSE(filters().matchesTodayTask(task(std::nullopt, std::nullopt, false), today_));
    EXPECT_TRUE(filters().matchesScheduleItem(
        {false, QStringLiteral("t1"), QStringLiteral("p1"), {}, std::nullopt, true}));
    EXPECT_FALSE(filters().matchesScheduleItem(
        {false, QStringLiteral("t1"), QStringLiteral("p1"), {}, std::nullopt, false}));
}

TEST_F(ScheduleFiltersTest, DateRelations) {
    const auto dueToday = task(local(2025, 3, 4, 17), std::nullopt);
    const auto overdue = task(local(2025, 3, 3), std::nullopt);
    const auto scheduledOnly = task(std::nullopt, local(2025, 3, 6));
    controller().toggleDateRelation(ScheduleDateRelation::due);
    EXPECT_TRUE(filters().matchesTodayTask(dueToday, today_));
    EXPECT_FALSE(filters().matchesTodayTask(overdue, today_));
    controller().toggleDateRelation(ScheduleDateRelation::overdue);
    EXPECT_TRUE(filters().matchesTodayTask(dueToday, today_));
    EXPECT_TRUE(filters().matchesTodayTask(overdue, today_));
    EXPECT_FALSE(filters().matchesTodayTask(scheduledOnly, today_));
    controller().toggleDateRelation(ScheduleDateRelation::scheduled);
    EXPECT_TRUE(filters().matchesTodayTask(scheduledOnly, today_));

    ScheduledTask onGrid;
    onGrid.taskId = QStringLiteral("t");
    onGrid.dueDate = local(2025, 3, 1);
    controller().toggleDateRelation(ScheduleDateRelation::due);
    controller().toggleDateRelation(ScheduleDateRelation::scheduled);
    EXPECT_TRUE(filters().matchesScheduledTask(onGrid, today_));
    EXPECT_FALSE(filters().matchesScheduledTask(onGrid, local(2025, 2, 28)));
}

TEST_F(ScheduleFiltersTest, ProjectGroupsToggleAsAWhole) {
    const QSet<QString> space{"p1", "p2"};
    controller().toggleProject(QStringLiteral("p9"));
    controller().toggleProjectGroup(space);
    EXPECT_EQ(filters().projectIds, (QSet<QString>{"p1", "p2", "p9"}));
    controller().toggleProjectGroup(space);
    EXPECT_EQ(filters().projectIds, QSet<QString>{"p9"});

    controller().toggleProject(QStringLiteral("p1")); // partly selected: the first toggle completes it
    EXPECT_EQ(controller().toggleProjectGroup(space).projectIds, (QSet<QString>{"p1", "p2", "p9"}));
    EXPECT_EQ(controller().toggleProjectGroup({}).projectIds, (QSet<QString>{"p1", "p2", "p9"}));
}
