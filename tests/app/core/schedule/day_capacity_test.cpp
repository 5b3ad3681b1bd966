#include "app/core/schedule/day_capacity.h"
#include "tests/app/core/schedule/schedule_rows.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::block;
using test::local;

namespace {

class DayCapacityTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};

    static TimeWindow span(const QDateTime& start, const QDateTime& end) { return {start, end}; }
};

Task openTask(std::optional<qint64> estimate, std::optional<QDateTime> scheduled = std::nullopt,
              std::optional<QDateTime> due = std::nullopt, TaskStatus status = TaskStatus::todo) {
    Task t;
    t.id = QStringLiteral("t");
    t.title = QStringLiteral("Task");
    t.status = status;
    t.estimatedDuration = estimate;
    t.scheduledDate = scheduled;
    t.dueDate = due;
    return t;
}

} // namespace

TEST_F(DayCapacityTest, CountsOverlapsOnceAndLoggedTimeBesideMeetings) {
    const QDateTime day = local(2025, 3, 4);
    const auto c = buildDayCapacity(9, 17, day, {span(local(2025, 3, 4, 11), local(2025, 3, 4, 12))},
                                    {span(local(2025, 3, 4, 10), local(2025, 3, 4, 11)),
                                     span(local(2025, 3, 4, 10, 30), local(2025, 3, 4, 11, 30))},
                                    local(2025, 3, 1, 12), {});
    EXPECT_EQ(c.day, day);
    EXPECT_EQ(c.businessMinutes, 480);
    EXPECT_EQ(c.elapsedMinutes, 0);
    EXPECT_EQ(c.meetingMinutes, 90);
    EXPECT_EQ(c.loggedMinutes, 30);
    EXPECT_EQ(c.roomMinutes(), 360);
}

TEST_F(DayCapacityTest, TodayCountsOnlyWhatLiesAheadOfNow) {
    const auto c = buildDayCapacity(9, 17, local(2025, 3, 4), {},
                                    {span(local(2025, 3, 4, 13), local(2025, 3, 4, 15)),
                                     span(local(2025, 3, 3, 9), local(2025, 3, 3, 10))}, // another day
                                    local(2025, 3, 4, 14), {});
    EXPECT_EQ(c.businessMinutes, 480);
    EXPECT_EQ(c.elapsedMinutes, 300);
    EXPECT_EQ(c.meetingMinutes, 60);
    EXPECT_EQ(c.roomMinutes(), 120);
}

TEST_F(DayCapacityTest, PlansRemainingEstimatesAndAPastDayHasNoRoom) {
    const auto past = buildDayCapacity(9, 17, local(2025, 3, 3), {}, {}, local(2025, 3, 4, 8),
                                       {{60, 90}, {90, 30}, {std::nullopt, 0}, {std::nullopt, 45}});
    EXPECT_EQ(past.plannedMinutes, 60); // 60 estimated with 90 worked adds nothing
    EXPECT_EQ(past.unestimatedTaskCount, 2);
    EXPECT_EQ(past.elapsedMinutes, 480);
    EXPECT_EQ(past.roomMinutes(), 0);
    EXPECT_TRUE(past.isOverfull());
    EXPECT_EQ(past.freeMinutes(), -60);
    EXPECT_EQ(past.overrunWith(15), 75);
    EXPECT_EQ(past.without(90).plannedMinutes, 0);
    EXPECT_EQ(past.without(std::nullopt).unestimatedTaskCount, 1);
    EXPECT_EQ(past.without(std::nullopt).plannedMinutes, 60);
}

TEST_F(DayCapacityTest, TheBusinessWindowFollowsTheClocksOnChangeDays) {
    // 2025-11-02: New York falls back at 02:00, so 0:00 to 12:00 holds 13 hours.
    EXPECT_EQ(buildDayCapacity(0, 12, local(2025, 11, 2), {}, {}, local(2025, 11, 1), {}).businessMinutes,
              780);
    EXPECT_EQ(buildDayCapacity(9, 24, local(2025, 3, 4), {}, {}, local(2025, 3, 1), {}).businessMinutes, 900);
}

TEST_F(DayCapacityTest, TasksWeighOnTheirScheduledDayElseTheirDueDay) {
    const QDateTime today = local(2025, 3, 4); // a Tuesday
    const QDateTime yesterday = local(2025, 3, 3, 0);
    const QDateTime nextFriday = local(2025, 3, 14);
    EXPECT_EQ(capacityDayFor(nextFriday, yesterday, today), nextFriday);
    EXPECT_EQ(capacityDayFor(std::nullopt, yesterday, today), std::nullopt);
    EXPECT_EQ(capacityDayFor(nextFriday, local(2025, 3, 6), today), local(2025, 3, 6));
    EXPECT_EQ(capacityDayFor(local(2025, 2, 20), std::nullopt, today), today);
    EXPECT_EQ(capacityDayFor(std::nullopt, local(2025, 3, 4, 15), today), today);
    EXPECT_EQ(capacityDayFor(std::nullopt, std::nullopt, today), std::nullopt);
}

TEST_F(DayCapacityTest, WhichBlocksConsumeCapacity) {
    const auto meeting = [] { return block("m", local(2025, 3, 4, 10), local(2025, 3, 4, 11)); };
    const auto withIntent = [](CalEvent e, std::optional<AttendanceIntent> intent) {
        e.attendance = AttendanceTarget{e.id, e.start, false, intent};
        return e;
    };
    struct Case {
        const char* name;
        CalEvent event;
        bool consumes;
    };
    auto tentative = meeting();
    tentative.responseStatus = CalendarResponseStatus::tentative;
    auto declined = meeting();
    declined.responseStatus = CalendarResponseStatus::declined;
    auto optional = meeting();
    optional.optionalAttendanceDefault = true;
    auto tracked = meeting();
    tracked.isMeeting = false;
    const Case cases[] = {
        {"accepted", meeting(), true},
        {"tentative, no intent", tentative, false},
        {"tentative, planned", withIntent(tentative, AttendanceIntent::planned), true},
        {"tentative, attended", withIntent(tentative, AttendanceIntent::attended), true},
        {"all-day out of office",
         block("ooo", local(2025, 3, 4), local(2025, 3, 5), MeetingEventType::outOfOffice, true), true},
        {"declined, planned", withIntent(declined, AttendanceIntent::planned), false},
        {"not attended", withIntent(meeting(), AttendanceIntent::notAttended), false},
        {"focus time", block("f", local(2025, 3, 4, 10), local(2025, 3, 4, 11), MeetingEventType::focusTime),
         false},
        {"all-day meeting",
         block("a", local(2025, 3, 4), local(2025, 3, 5), MeetingEventType::standard, true), false},
        {"tracked work", tracked, false},
        {"optional default, no intent", optional, false},
        {"optional default, planned", withIntent(optional, AttendanceIntent::planned), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(meetingConsumesCapacity(c.event), c.consumes) << c.name;
}

TEST(DayCapacity, FormatsMinutes) {
    const std::pair<int, const char*> cases[] = {{0, "0m"},     {45, "45m"},    {59, "59m"}, {60, "1h"},
                                                 {65, "1h 5m"}, {90, "1h 30m"}, {120, "2h"}, {-5, "-5m"}};
    for (const auto& [minutes, text] : cases)
        EXPECT_EQ(formatCapacityMinutes(minutes), QString::fromUtf8(text));
}

TEST_F(DayCapacityTest, DropWarnings) {
    const QDateTime today = local(2025, 3, 1);
    const QDateTime tuesday = local(2025, 3, 4);
    DayCapacity full;
    full.day = tuesday;
    full.businessMinutes = 480;
    full.meetingMinutes = 480;
    DayCapacity oneFree = full;
    oneFree.meetingMinutes = 479;
    DayCapacity roomOf30 = full;
    roomOf30.meetingMinutes = 450;

    const QString fullText = QStringLiteral("This might not fit — Tue, Mar 4 is already full.");
    EXPECT_EQ(taskDropFitWarning(openTask(std::nullopt), full, tuesday, today, 0), fullText);
    EXPECT_EQ(taskDropFitWarning(openTask(std::nullopt), oneFree, tuesday, today, 0), std::nullopt);
    EXPECT_EQ(taskDropFitWarning(openTask(45), roomOf30, tuesday, today, 0),
              QStringLiteral("This might not fit — Tue, Mar 4 is over by 15m."));
    EXPECT_EQ(taskDropFitWarning(openTask(45), roomOf30, tuesday, today, 15), std::nullopt);
    EXPECT_EQ(taskDropFitWarning(openTask(45, std::nullopt, std::nullopt, TaskStatus::inProgress), roomOf30,
                                 tuesday, today, 0),
              QStringLiteral("This might not fit — Tue, Mar 4 is over by 15m."));
    // Done tasks, and tasks that already weigh on the day, say nothing.
    EXPECT_EQ(taskDropFitWarning(openTask(45, std::nullopt, std::nullopt, TaskStatus::done), roomOf30,
                                 tuesday, today, 0),
              std::nullopt);
    EXPECT_EQ(taskDropFitWarning(openTask(45, tuesday), roomOf30, tuesday, today, 0), std::nullopt);
    EXPECT_EQ(
        taskDropFitWarning(openTask(45, std::nullopt, local(2025, 3, 4, 17)), roomOf30, tuesday, today, 0),
        std::nullopt);
}
