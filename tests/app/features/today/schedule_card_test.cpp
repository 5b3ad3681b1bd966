// The narrow schedule's rows and cards, and the side panel's count, without QML.
#include "app/features/today/schedule_card.h"
#include "app/features/today/today_side_panel.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

ScheduleItem at(int h1, int m1, int h2, int m2) {
    ScheduleItem item;
    item.start = local(2025, 3, 9, h1, m1);
    item.end = local(2025, 3, 9, h2, m2);
    item.startLabel = formatTwelveHourClock(item.start);
    item.endLabel = formatTwelveHourClock(item.end);
    item.title = QStringLiteral("Item");
    item.color = QColor(scheduleItemFallbackColor);
    return item;
}

ScheduleItem meeting(const QString& id, ScheduleItem base) {
    base.isMeeting = true;
    base.meetingId = id;
    return base;
}

ScheduleItem allDay(const QString& title) {
    ScheduleItem item = at(0, 0, 0, 0);
    item.end = item.start.addDays(1);
    item.isAllDay = true;
    item.isMeeting = true;
    item.title = title;
    return item;
}

TodayTask task(const QString& id, bool done) {
    TodayTask task;
    task.id = id;
    task.title = id;
    task.done = done;
    return task;
}

} // namespace

TEST(ScheduleRows, OverlapsShareARowAllDayComesFirst) {
    ScopedTimeZone zone("America/Havana");
    const std::vector<ScheduleItem> items{
        meeting("a", at(9, 0, 10, 0)),
        meeting("c", at(11, 0, 11, 30)),
        allDay("Offsite"),
        meeting("b", at(9, 30, 10, 30)),
    };
    EXPECT_EQ(scheduleRows(items), (std::vector<ScheduleRow>{
                                       {{2}, {0}, items[2].startLabel, 1, false},
                                       {{0, 3}, {0, 1}, "9:00", 2, false},
                                       {{1}, {0}, "11:00", 1, true},
                                   }));
    EXPECT_TRUE(scheduleRows({}).empty()) << "no items: an empty shell";
    EXPECT_EQ(scheduleRows({at(9, 0, 10, 0), at(10, 0, 11, 0)}).size(), 2u) << "touching items do not share";
}

TEST(ScheduleCards, OnlyTheTimedTaskIsMarkedAndOnlyMeetingsWithAnIdOpen) {
    ScopedTimeZone zone("America/Havana");
    TestClock clock(local(2025, 3, 9, 12, 0));
    ScopedClock installed(clock);

    ScheduleItem timed = at(8, 0, 9, 0);
    timed.taskId = "t1";
    timed.timeEntryId = "e1";
    ScheduleItem other = at(13, 0, 14, 0);
    other.taskId = "t2";
    other.timeEntryId = "e2";
    ScheduleItem series = meeting("m1", at(10, 0, 11, 0));
    series.isRecurring = true;
    series.location = "Room 4";
    series.attendance = AttendanceTarget{"m1", series.start, true, AttendanceIntent::attended};
    ScheduleItem noId = at(15, 0, 16, 0);
    noId.isMeeting = true;
    noId.attendance = AttendanceTarget{"", noId.start, false, std::nullopt};

    ScheduleCardModel model;
    model.setItems({timed, other, series, noId});
    model.setTimer(TimerSession{"t1", 30, clock.now(), "e1"});
    const auto card = [&](int row) {
        return model.rows().at(row).toMap().value("lanes").toList().at(0).toList().at(0).toMap();
    };

    EXPECT_TRUE(card(0).value("running").toBool());
    EXPECT_EQ(card(0).value("timeText"), "8:00 – 9:00");
    EXPECT_FALSE(card(2).value("running").toBool());
    EXPECT_FALSE(card(0).value("opens").toBool()) << "task cards take no gestures";

    EXPECT_TRUE(card(1).value("opens").toBool());
    EXPECT_EQ(card(1).value("occurrenceStart").toDateTime(), series.start);
    EXPECT_TRUE(card(1).value("hasMenu").toBool());
    EXPECT_TRUE(card(1).value("ended").toBool());
    EXPECT_EQ(card(1).value("timeText"), "10:00 – 11:00 · Room 4");
    EXPECT_EQ(card(1).value("target").toMap().value("intent"), "attended");

    EXPECT_FALSE(card(3).value("opens").toBool());
    EXPECT_FALSE(card(3).value("hasMenu").toBool());

    ScheduleItem single = meeting("m2", at(16, 0, 17, 0));
    model.setItems({single});
    EXPECT_TRUE(card(0).value("opens").toBool());
    EXPECT_FALSE(card(0).value("occurrenceStart").isValid()) << "no occurrence outside a series";
    EXPECT_FALSE(card(0).value("hasMenu").toBool()) << "no attendance target";
}

TEST(SidePanelProgress, CountsTodaysScheduledTasks) {
    struct Case {
        const char* what;
        TaskGroups groups;
        TaskProgress expected;
    } cases[] = {
        {"nothing planned", {}, {0, 0, 0}},
        {"none done", {.today = {task("a", false)}}, {0, 1, 0}},
        {"today, review and overdue count; the backlog does not",
         {.today = {task("a", true)},
          .review = {task("r", false)},
          .overdue = {task("o", true), task("p", false)},
          .backlog = {task("b", true)}},
         {2, 4, 0.5}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(taskProgressOf(c.groups), c.expected) << c.what;

    TodaySidePanelModel model;
    EXPECT_EQ(model.countText(), "0 / 0");
    EXPECT_FALSE(model.encouragementShown());
    EXPECT_FALSE(model.carryOverShown());
    model.setGroups(TaskGroups{.today = {task("a", true), task("b", false)}});
    model.setCarryOverCount(3);
    EXPECT_EQ(model.countText(), "1 / 2");
    EXPECT_TRUE(model.encouragementShown());
    EXPECT_TRUE(model.carryOverShown());
}
