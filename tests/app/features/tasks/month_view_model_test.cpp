// The month view's rules: the six-week grids, the cells' flags and bars, the chips, and the list's anchor.
#include "app/core/schedule/schedule_providers.h"
#include "app/core/time/current_time.h"
#include "app/features/tasks/month_view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/tasks/task_drag.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"
#include "tests/support/test_support.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace orvel;
using test::local;

namespace {

CalEvent meeting(const QString& id, const QDateTime& start, bool allDay = false) {
    CalEvent e;
    e.id = id;
    e.title = id;
    e.start = start;
    e.end = allDay ? start.addDays(1) : start.addSecs(3600);
    e.isAllDay = allDay;
    e.isMeeting = true;
    return e;
}

ScheduledTask task(const QString& id) {
    ScheduledTask t;
    t.taskId = id;
    t.title = id;
    return t;
}

QStringList idsOf(const MonthCellChips& chips) {
    QStringList ids;
    for (const auto& e : chips.events)
        ids << e.id;
    for (const auto& t : chips.tasks)
        ids << t.taskId;
    return ids;
}

DayCapacity capacityOn(const QDateTime& day, int plannedMinutes) {
    DayCapacity c;
    c.day = day;
    c.businessMinutes = 480;
    c.plannedMinutes = plannedMinutes;
    return c;
}

} // namespace

TEST(MonthGrid, FortyTwoConsecutiveDaysFromTheSundayOfTheFirstWeek) {
    struct Case {
        const char* zone;
        int year, month;
        QDate first;
    };
    const Case cases[] = {
        {"America/New_York", 2026, 11, QDate(2026, 11, 1)}, // starts on a Sunday; clocks go back that day
        {"America/New_York", 2026, 8, QDate(2026, 7, 26)},  // starts on a Saturday: six leading days
        {"America/New_York", 2026, 3, QDate(2026, 3, 1)},   // clocks go forward on the 8th
        {"America/Havana", 2026, 3, QDate(2026, 3, 1)},     // midnight of the 8th does not exist there
        {"America/Havana", 2026, 11, QDate(2026, 11, 1)},
    };
    for (const Case& c : cases) {
        test::ScopedTimeZone zone(c.zone);
        const auto days = monthGridDays(local(c.year, c.month, 15));
        ASSERT_EQ(days.size(), 42u);
        for (int i = 0; i < 42; ++i)
            EXPECT_EQ(days[i].date(), c.first.addDays(i)) << c.zone << " " << c.month << " cell " << i;
        EXPECT_EQ(days[0].date().dayOfWeek(), Qt::Sunday);
        const DateRange range = monthGridRange(local(c.year, c.month, 15));
        EXPECT_EQ(range.start.date(), c.first);
        EXPECT_EQ(range.end.date(), c.first.addDays(42));
        EXPECT_EQ(range.end.time(), range.start.time()) << c.zone << " " << c.month;
    }
}

TEST(MonthGrid, ChipsShowMeetingsFirstThenTasksUpToThree) {
    const QDateTime day = local(2026, 3, 4);
    struct Case {
        const char* label;
        std::vector<CalEvent> events;
        std::vector<ScheduledTask> tasks;
        QStringList shown;
        int more;
    };
    const Case cases[] = {
        {"two and two",
         {meeting("m1", day.addSecs(9 * 3600)), meeting("m2", day.addSecs(11 * 3600))},
         {task("t1"), task("t2")},
         {"m1", "m2", "t1"},
         1},
        {"exactly three", {meeting("m1", day)}, {task("t1"), task("t2")}, {"m1", "t1", "t2"}, 0},
        {"tasks only",
         {},
         {task("t1"), task("t2"), task("t3"), task("t4"), task("t5")},
         {"t1", "t2", "t3"},
         2},
        {"four meetings",
         {meeting("a", day), meeting("b", day), meeting("c", day), meeting("d", day)},
         {task("t1")},
         {"a", "b", "c"},
         2},
        {"nothing", {}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        const MonthCellChips chips = monthCellChips(c.events, c.tasks);
        EXPECT_EQ(idsOf(chips), c.shown) << c.label;
        EXPECT_EQ(chips.more, c.more) << c.label;
    }
}

class MonthCellsTest : public test::ScheduleDataTest {};

TEST_F(MonthCellsTest, FlagsBarsAndSessionsFollowTheDay) {
    // Wednesday 4 March 2026; Saturday the 7th and Sunday the 8th make a weekend.
    const QDateTime today = local(2026, 3, 4);
    MonthSectionData data;
    for (const QDateTime& day : monthGridDays(today))
        data.capacities.insert(day, capacityOn(day, 0));
    data.capacities[local(2026, 3, 8)] = capacityOn(local(2026, 3, 8), 60); // a planned Sunday
    WorkSession session;
    session.id = "s";
    session.date = local(2026, 3, 2);
    session.startedAt = local(2026, 3, 2, 9);
    session.endedAt = local(2026, 3, 2, 17);
    data.sessionsByDay.insert(local(2026, 3, 2), session);
    WorkSession todays = session;
    todays.startedAt = local(2026, 3, 4, 9);
    data.sessionsByDay.insert(today, todays);
    data.events = {meeting("all-day", local(2026, 3, 5), true), meeting("standup", local(2026, 3, 5, 9))};

    const auto cells = monthCells(today, today, local(2026, 3, 10), data);
    ASSERT_EQ(cells.size(), 42u);
    const auto at = [&](int day) -> const MonthCell& {
        for (const MonthCell& c : cells)
            if (c.day.date() == QDate(2026, 3, day) && c.inMonth) return c;
        throw std::logic_error("no such cell");
    };
    EXPECT_TRUE(cells[0].inMonth) << "March 2026 starts on a Sunday";
    EXPECT_FALSE(cells[41].inMonth);
    EXPECT_TRUE(at(4).isToday);
    EXPECT_TRUE(at(10).isSelected);
    EXPECT_FALSE(at(4).isSelected);
    EXPECT_TRUE(at(7).isWeekend);
    EXPECT_TRUE(at(8).isWeekend);
    EXPECT_FALSE(cells[0].hasTopLine);
    EXPECT_FALSE(cells[0].hasLeftLine);
    EXPECT_TRUE(cells[8].hasTopLine);
    EXPECT_TRUE(cells[8].hasLeftLine);

    struct BarCase {
        int day;
        bool bar, dropCapacity, sessionEditable;
    };
    for (const BarCase& c :
         {BarCase{2, false, false, true},                                 // past, with a session
          BarCase{3, false, false, false}, BarCase{4, true, true, false}, // today's session is still running
          BarCase{5, true, true, false}, BarCase{7, false, true, false},  // an empty weekend day
          BarCase{8, true, true, false}}) {
        EXPECT_EQ(at(c.day).capacity.has_value(), c.bar) << c.day;
        EXPECT_EQ(at(c.day).dropCapacity.has_value(), c.dropCapacity) << c.day;
        EXPECT_EQ(at(c.day).sessionEditable, c.sessionEditable) << c.day;
    }
    ASSERT_EQ(at(5).events.size(), 2u);
    EXPECT_EQ(at(5).events[0].id, "all-day");
    EXPECT_EQ(at(5).events[1].id, "standup");
}

TEST_F(MonthCellsTest, TheAnchorMovesByMonthAndScrollsHomeWhileTheSelectionStays) {
    clock_.set(local(2026, 3, 17, 10));
    MonthViewModel model;
    QSignalSpy home(&model, &MonthViewModel::returnHome);
    model.attach(c());
    EXPECT_EQ(model.title(), "March 2026");
    EXPECT_EQ(model.monthAt(12), local(2026, 3, 1));
    EXPECT_EQ(model.monthAt(0), local(2025, 3, 1));
    EXPECT_EQ(model.monthAt(24), local(2027, 3, 1));
    EXPECT_EQ(model.selected(), local(2026, 3, 17));
    EXPECT_EQ(model.count(), 25);
    EXPECT_EQ(model.anchorOffset(), 7440);

    model.next();
    model.next();
    EXPECT_EQ(model.title(), "May 2026");
    model.previous();
    EXPECT_EQ(model.title(), "April 2026");
    EXPECT_EQ(model.selected(), local(2026, 3, 17));
    EXPECT_EQ(home.size(), 3);

    model.select(local(2026, 4, 2));
    model.goToday();
    EXPECT_EQ(model.title(), "March 2026");
    EXPECT_EQ(model.selected(), local(2026, 3, 17));
    EXPECT_EQ(home.size(), 4);
}

TEST_F(MonthCellsTest, ASectionFollowsItsSixWeeksAndDropsScheduleTheTask) {
    // Tuesday 4 March 2025. A long task, a day that is nearly full, and yesterday.
    const QString task = addTask("Write report", std::nullopt, std::nullopt, 600);
    const QString other = addTask("Plan", local(2025, 3, 6));
    SnackBarMessenger messenger;
    MonthSectionModel section;
    section.setProperty("messenger", QVariant::fromValue(&messenger));
    section.setMonth(local(2025, 3, 1));
    section.attach(c());
    settle();
    ASSERT_EQ(section.monthCellList().size(), 42u);
    const auto cellOn = [&](int day) -> QVariantMap {
        for (const QVariant& v : section.cells()) {
            const QVariantMap m = v.toMap();
            if (m.value("iso") == QDate(2025, 3, day).toString(Qt::ISODate)) return m;
        }
        return {};
    };
    EXPECT_EQ(cellOn(6).value("taskChips").toList().size(), 1);

    QSignalSpy settled(&section, &MonthSectionModel::dropSettled);
    section.dropTask(QVariant::fromValue(TaskDrag::payload(task, "Write report")), local(2025, 3, 3));
    ASSERT_TRUE(settled.wait(5000));
    settle();
    EXPECT_EQ(test::await(db().tasksDao().getTaskById(task))->scheduledDate, local(2025, 3, 3));
    EXPECT_EQ(messenger.current(), nullptr) << "yesterday schedules without a warning";
    EXPECT_EQ(cellOn(3).value("taskChips").toList().size(), 1);

    section.dropTask(QVariant::fromValue(TaskDrag::payload(task, "Write report")), local(2025, 3, 5));
    ASSERT_TRUE(settled.wait(5000));
    ASSERT_NE(messenger.current(), nullptr) << "ten hours do not fit a working day";
    EXPECT_TRUE(messenger.current()->text().startsWith("This might not fit"))
        << messenger.current()->text().toStdString();

    // Another month: the section lets go of March and follows April's weeks.
    section.setMonth(local(2025, 4, 1));
    settle();
    EXPECT_EQ(section.monthCellList().front().day, local(2025, 3, 30));
    Q_UNUSED(other);
}

TEST_F(MonthCellsTest, AFailedDropSaysWhyAndEscapesNothing) {
    const QString task = addTask("Write report");
    write([](SqlConnection& conn) {
        conn.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tasks "
                                    "BEGIN SELECT RAISE(ABORT, 'The disk is full'); END"));
        return 0;
    });
    SnackBarMessenger messenger;
    MonthSectionModel section;
    section.setProperty("messenger", QVariant::fromValue(&messenger));
    section.setMonth(local(2025, 3, 1));
    section.attach(c());
    settle();
    QSignalSpy settled(&section, &MonthSectionModel::dropSettled);
    section.dropTask(QVariant::fromValue(TaskDrag::payload(task, "Write report")), local(2025, 3, 5));
    ASSERT_TRUE(settled.wait(5000));
    ASSERT_NE(messenger.current(), nullptr);
    EXPECT_EQ(messenger.current()->text(), "Couldn't save: the database refused the change.")
        << messenger.current()->text().toStdString();
    EXPECT_EQ(messenger.current()->duration(), std::chrono::milliseconds(4000));
    EXPECT_FALSE(test::await(db().tasksDao().getTaskById(task))->scheduledDate.has_value());
}
