// The week calendar's rules: its labels, how it moves from week to week, where blocks sit on the hour
// grid, and what each gesture opens or writes.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/router/root_navigator.h"
#include "app/core/router/router.h"
#include "app/features/tasks/week_view_model.h"
#include "app/shared/widgets/meetings/meeting_attendance_menu.h"
#include "app/shared/widgets/tasks/task_drag.h"
#include "engine/binary_messenger.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"
#include "tests/support/test_support.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

CalEvent event(const QDateTime& start, const QDateTime& end) {
    CalEvent e;
    e.id = start.toString();
    e.start = start;
    e.end = end;
    e.isMeeting = true;
    return e;
}

TEST(WeekRangeLabel, NamesTheMonthOnceOrTwice) {
    const test::ScopedTimeZone zone("America/New_York");
    EXPECT_EQ(weekRangeLabel(local(2026, 3, 1)), "Mar 1 – 7, 2026");
    EXPECT_EQ(weekRangeLabel(local(2026, 3, 29)), "Mar 29 – Apr 4, 2026");
    EXPECT_EQ(weekRangeLabel(local(2026, 12, 27)), "Dec 27 – Jan 2, 2026");
}

TEST(WeekBlockGeometry, SizesAndLanes) {
    const test::ScopedTimeZone zone("America/New_York");
    const double w = 146;
    const auto at = [](int h, int m = 0) { return local(2026, 3, 10, h, m); };
    struct Case {
        const char* name;
        std::vector<CalEvent> blocks;
        std::vector<WeekBlockGeometry> expected;
    };
    const Case cases[] = {
        {"ten minutes still shows a line", {event(at(9), at(9, 10))}, {{120, 22, 3, w - 6}}},
        {"an hour", {event(at(9), at(10))}, {{120, 117, 3, w - 6}}},
        {"two overlapping share the width",
         {event(at(9), at(10)), event(at(9, 30), at(10, 30))},
         {{120, 117, 3, (w - 6) / 2 - 2}, {180, 117, (w - 6) / 2 + 3, (w - 6) / 2 - 2}}},
        {"a later block in the lane caps the height",
         {event(at(9), at(9, 30)), event(at(9), at(10)), event(at(9, 30), at(10))},
         {{120, 57, 3, (w - 6) / 2 - 2},
          {120, 117, (w - 6) / 2 + 3, (w - 6) / 2 - 2},
          {180, 57, 3, (w - 6) / 2 - 2}}},
        {"a neighbour a minute later leaves no room, never less",
         {event(at(9), at(9, 1)), event(at(9), at(10)), event(at(9, 1), at(9, 30))},
         {{120, 0, 3, (w - 6) / 2 - 2},
          {120, 117, (w - 6) / 2 + 3, (w - 6) / 2 - 2},
          {122, 55, 3, (w - 6) / 2 - 2}}},
        {"past midnight runs to the bottom", {event(at(23), local(2026, 3, 11, 1))}, {{1800, 117, 3, w - 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto geometry = weekBlockGeometry(c.blocks, 8, w);
        ASSERT_EQ(geometry.size(), c.expected.size());
        for (std::size_t i = 0; i < geometry.size(); ++i) {
            EXPECT_NEAR(geometry[i].top, c.expected[i].top, 1e-9) << i;
            EXPECT_NEAR(geometry[i].height, c.expected[i].height, 1e-9) << i;
            EXPECT_NEAR(geometry[i].left, c.expected[i].left, 1e-9) << i;
            EXPECT_NEAR(geometry[i].width, c.expected[i].width, 1e-9) << i;
        }
    }
}

TEST(WeekNowLine, OnlyInTheWeekOfTodayWithinTheDrawnHours) {
    const test::ScopedTimeZone zone("America/New_York");
    std::vector<QDateTime> week;
    for (int i = 0; i < 7; ++i)
        week.push_back(CalDate::addDays(local(2026, 3, 8), i)); // the week the clocks moved
    const auto otherWeek = std::vector{local(2026, 3, 1)};
    EXPECT_EQ(weekNowLineY(week, local(2026, 3, 10, 9, 30), 8, 18), 180);
    EXPECT_EQ(weekNowLineY(week, local(2026, 3, 10, 18, 0), 8, 18), 1200) << "the last hour is drawn";
    EXPECT_EQ(weekNowLineY(week, local(2026, 3, 10, 7, 59), 8, 18), std::nullopt);
    EXPECT_EQ(weekNowLineY(week, local(2026, 3, 10, 18, 1), 8, 18), std::nullopt);
    EXPECT_EQ(weekNowLineY(otherWeek, local(2026, 3, 10, 9, 30), 8, 18), std::nullopt);
}

class WeekViewTest : public test::ScheduleDataTest {
protected:
    std::unique_ptr<WeekViewModel> model_;

    void open() {
        model_ = std::make_unique<WeekViewModel>();
        model_->setColumnWidth(146);
        model_->attach(c());
        settle();
    }
    QVariantMap day(int index) const { return model_->days().at(index).toMap(); }
    QStringList dayKeys() const {
        QStringList keys;
        for (const QDate& d : dates())
            keys << d.toString(Qt::ISODate);
        return keys;
    }
    std::vector<QDate> dates() const {
        std::vector<QDate> dates;
        for (const QDateTime& d : model_->dayDates())
            dates.push_back(d.date());
        return dates;
    }
};

TEST_F(WeekViewTest, OpensOnTheWeekOfTodayAndKeepsTheWeekdayWhenMoving) {
    struct Case {
        QDateTime now;
        QDate weekStart;
    };
    const Case cases[] = {{local(2026, 3, 1, 10), QDate(2026, 3, 1)},
                          {local(2026, 3, 7, 10), QDate(2026, 3, 1)}};
    for (const Case& c : cases) {
        clock_.set(c.now);
        makeContainer();
        open();
        EXPECT_EQ(model_->weekStart().date(), c.weekStart) << c.now.toString().toStdString();
        EXPECT_EQ(model_->selected().date(), c.now.date());
        EXPECT_EQ(model_->title(), "This week");
    }

    model_->selectDay(3); // Wednesday 4 March
    model_->nextWeek();
    EXPECT_EQ(model_->selected().date(), QDate(2026, 3, 11));
    EXPECT_EQ(model_->title(), "Next week");
    EXPECT_EQ(model_->subtitle(), "Mar 8 – 14, 2026");
    model_->nextWeek();
    EXPECT_EQ(model_->title(), "in 2 weeks");
    model_->goToday();
    EXPECT_EQ(model_->weekStart().date(), QDate(2026, 3, 1));
    EXPECT_EQ(model_->selected().date(), QDate(2026, 3, 7));
}

TEST_F(WeekViewTest, TheWeeksTheClocksGoBackShowSevenConsecutiveDays) {
    for (const char* zone : {"America/New_York", "America/Havana"}) {
        SCOPED_TRACE(zone);
        const test::ScopedTimeZone inZone(zone);
        clock_.set(local(2026, 11, 4, 10));
        makeContainer();
        open();
        const auto shown = dates();
        ASSERT_EQ(shown.size(), 7u);
        EXPECT_EQ(shown.front(), QDate(2026, 11, 1));
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_EQ(shown[i - 1].daysTo(shown[i]), 1);
        EXPECT_EQ(day(0).value("key").toString(), "week-day-" + model_->dayDates()[0].toString(Qt::ISODate));
    }
}

TEST_F(WeekViewTest, TheGridFollowsTheSettingsAndStretchesToLateMeetings) {
    model_ = std::make_unique<WeekViewModel>();
    model_->attach(c());
    EXPECT_EQ(std::pair(model_->firstHour(), model_->lastHour()), std::pair(8, 18))
        << "before the settings load";
    settle();
    EXPECT_EQ(model_->hourLabels().front(), "8 am");

    addMeeting("Late call", local(2025, 3, 6, 23), local(2025, 3, 7, 1));
    addMeeting("Early", local(2025, 3, 5, 7, 30), local(2025, 3, 5, 8));
    settle();
    EXPECT_EQ(std::pair(model_->firstHour(), model_->lastHour()), std::pair(7, 24));
    const auto blocks = day(4).value("blocks").toList();
    ASSERT_EQ(blocks.size(), 1);
    const auto late = blocks[0].toMap();
    EXPECT_DOUBLE_EQ(late.value("top").toDouble() + late.value("height").toDouble() + 3,
                     model_->gridHeight());
    EXPECT_TRUE(model_->nowLineVisible());
    EXPECT_DOUBLE_EQ(model_->nowLineY(), 3 * 120);
    model_->nextWeek();
    EXPECT_FALSE(model_->nowLineVisible());
}

TEST_F(WeekViewTest, HeaderCapacityBarsAndTheEmptyFilterNotice) {
    open();
    std::vector<bool> bars;
    for (int i = 0; i < 7; ++i)
        bars.push_back(day(i).value("hasCapacity").toBool());
    // Today is Tuesday 4 March 2025: the past and the empty weekend show none.
    EXPECT_EQ(bars, (std::vector<bool>{false, false, true, true, true, true, false}));
    EXPECT_FALSE(model_->hasAllDay());

    addMeeting("Review", local(2025, 3, 5, 14), local(2025, 3, 5, 15));
    settle();
    EXPECT_FALSE(model_->showEmptyNotice());
    c().notifier(scheduleFiltersProvider).toggleContentType(ScheduleContentType::events);
    settle();
    EXPECT_TRUE(model_->showEmptyNotice());
    EXPECT_TRUE(day(3).value("blocks").toList().isEmpty());
    EXPECT_EQ(model_->days().size(), 7) << "the grid stays";
}

class WeekGestures : public WeekViewTest {
protected:
    QString calA_, calB_, taskId_, standupId_, planningId_;
    // The attendance menu asks the native end whether meetings can be recorded; none answers here.
    engine::MessengerPair channels_;
    std::shared_ptr<RootNavigator> navigator() { return c().read(rootNavigatorKey); }

    void SetUp() override {
        WeekViewTest::SetUp();
        makeContainer({binaryMessengerProvider.overrideWithValue(&channels_.first())});
        calA_ = calendar("a");
        calB_ = calendar("b");
        standupId_ =
            addMeeting("Standup", local(2025, 3, 3, 9), local(2025, 3, 3, 9, 15), [](MeetingsCompanion& m) {
                m.recurrence = QStringLiteral("RRULE:FREQ=DAILY;COUNT=5");
                m.iCalUid = QStringLiteral("standup@example.com");
            });
        planningId_ = addMeeting("Planning", local(2025, 3, 4, 11), local(2025, 3, 4, 12));
        for (const auto& [cal, ext] :
             {std::pair(calA_, QStringLiteral("r-a")), std::pair(calB_, QStringLiteral("r-b"))})
            addMeeting("Review", local(2025, 3, 5, 14), local(2025, 3, 5, 15), [&](MeetingsCompanion& m) {
                m.calendarSubscriptionId = cal;
                m.externalId = ext;
                m.origin = MeetingOrigin::google;
                m.iCalUid = QStringLiteral("review@google.com");
            });
        taskId_ = addTask("Write report", local(2025, 3, 5));
        addEntry(taskId_, local(2025, 3, 3, 13), local(2025, 3, 3, 14));
        addEntry(std::nullopt, local(2025, 3, 3, 15), local(2025, 3, 3, 16));
        addEntry(std::nullopt, local(2025, 3, 4, 9, 30), std::nullopt);
        open();
    }
    // The container goes before the messenger it holds.
    void TearDown() override {
        model_.reset();
        container_.reset();
    }

    int blockIndex(int dayIndex, const QString& title) const {
        const auto blocks = model_->blocksOn(model_->dayDates()[dayIndex]);
        for (int i = 0; i < int(blocks.size()); ++i)
            if (blocks[i].title == title) return i;
        return -1;
    }
    int trackedIndex(int dayIndex, const QTime& start) const {
        const auto blocks = model_->blocksOn(model_->dayDates()[dayIndex]);
        for (int i = 0; i < int(blocks.size()); ++i)
            if (!blocks[i].isMeeting && blocks[i].start.time() == start) return i;
        return -1;
    }
    // The dialog the gesture opened, with its properties; none when it opened nothing.
    std::optional<std::pair<QString, QVariantMap>> opened() {
        settle();
        auto nav = navigator();
        if (nav->count() == 0) return std::nullopt;
        const auto index = nav->index(nav->count() - 1);
        auto result =
            std::pair(nav->openDialogs().last(), nav->data(index, RootNavigator::PropertiesRole).toMap());
        nav->dismissAll();
        settle();
        return result;
    }
};

TEST_F(WeekGestures, EachGestureOpensWhatOwnsIt) {
    const auto busy = [](std::vector<BusyRange> ranges) { return busyRangesToList(ranges); };
    const BusyRange standupMon{local(2025, 3, 3, 9), local(2025, 3, 3, 9, 15)};
    const BusyRange taskWork{local(2025, 3, 3, 13), local(2025, 3, 3, 14)};
    const BusyRange projectWork{local(2025, 3, 3, 15), local(2025, 3, 3, 16)};

    // A recurring meeting opens on its occurrence; a single one on itself.
    ASSERT_GE(blockIndex(3, "Standup"), 0);
    model_->blockDoubleClicked(3, blockIndex(3, "Standup"));
    auto dialog = opened();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->first, "MeetingEditorDialog");
    EXPECT_EQ(dialog->second.value("occurrenceStart").toDateTime(), local(2025, 3, 5, 9));
    model_->blockDoubleClicked(2, blockIndex(2, "Planning"));
    dialog = opened();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->first, "MeetingEditorDialog");
    EXPECT_FALSE(dialog->second.value("occurrenceStart").toDateTime().isValid());

    // The attendance menu knows whether the meeting is over.
    for (const auto& [dayIndex, past] : {std::pair(1, true), std::pair(3, false)}) {
        model_->blockSecondaryClicked(dayIndex, blockIndex(dayIndex, "Standup"), QPointF(10, 10));
        dialog = opened();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->first, "MeetingAttendanceMenu");
        EXPECT_EQ(dialog->second.value("entries"),
                  attendanceMenuModel(attendanceMenuEntries(std::nullopt, past)));
    }

    // A running timer's block does nothing; ended work opens its task or its project time.
    model_->blockDoubleClicked(2, trackedIndex(2, QTime(9, 30)));
    EXPECT_FALSE(opened());
    model_->blockDoubleClicked(1, trackedIndex(1, QTime(13, 0)));
    dialog = opened();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->first, "TaskDialog");
    model_->blockDoubleClicked(1, trackedIndex(1, QTime(15, 0)));
    dialog = opened();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->first, "LogTimeDialog");
    EXPECT_FALSE(dialog->second.value("entryId").toString().isEmpty());
    EXPECT_EQ(dialog->second.value("busyRanges"), busy({standupMon, taskWork})) << "its own range left out";

    // A blank drag logs time against the day's intervals; a chip opens its task.
    model_->slotSelected(1, local(2025, 3, 3, 10), local(2025, 3, 3, 10, 30));
    dialog = opened();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->first, "LogTimeDialog");
    EXPECT_EQ(dialog->second.value("start").toDateTime(), local(2025, 3, 3, 10));
    EXPECT_EQ(dialog->second.value("busyRanges"), busy({standupMon, taskWork, projectWork}));
    model_->taskDoubleClicked(taskId_);
    dialog = opened();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->first, "TaskDialog");
}

TEST_F(WeekGestures, HeaderDropsAndCalendarCopies) {
    // A meeting on two calendars says so.
    const auto review = day(3).value("blocks").toList();
    const auto it = std::find_if(review.begin(), review.end(),
                                 [](const QVariant& b) { return b.toMap().value("title") == "Review"; });
    ASSERT_NE(it, review.end());
    EXPECT_EQ(it->toMap().value("copiesTooltip").toString(), "On 2 calendars");
    EXPECT_TRUE(day(3).value("tasks").toList().size() == 1);

    // The working-location menu gets the day and its markers, and opens at the pointer.
    QSignalSpy menus(model_.get(), &WeekViewModel::workingLocationMenuRequested);
    model_->headerSecondaryClicked(2, QPointF(40, 50));
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0][0].toDateTime(), local(2025, 3, 4));
    EXPECT_EQ(menus[0][1].toPointF(), QPointF(40, 50));
    const auto menu = opened();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->first, "WorkingLocationMenu");
    EXPECT_EQ(menu->second.value("screenX").toReal(), 40);

    // A drop writes the date; a past day gets no capacity, so no warning.
    SnackBarMessenger messenger;
    model_->setMessenger(&messenger);
    model_->taskDropped(1, QVariant::fromValue(TaskDrag::payload(taskId_, "Write report")));
    settle();
    const auto row = test::await(db().tasksDao().getTaskById(taskId_));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->scheduledDate, local(2025, 3, 3));
    EXPECT_FALSE(messenger.current());

    // Only a past day with a session opens the work-session editor.
    const auto addSession = [&](const QDateTime& dayStart) {
        auto s = WorkSessionsCompanion::insert(dayStart, dayStart.addSecs(9 * 3600));
        s.id = genId();
        s.endedAt = dayStart.addSecs(17 * 3600);
        write([&](SqlConnection& conn) { conn.insert(db().workSessions(), s); });
    };
    addSession(local(2025, 3, 3));
    addSession(local(2025, 3, 4));
    settle();
    model_->headerDoubleClicked(2);
    EXPECT_FALSE(opened()) << "today";
    model_->headerDoubleClicked(0);
    EXPECT_FALSE(opened()) << "no session";
    model_->headerDoubleClicked(1);
    auto dialog = opened();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->first, "WorkSessionEditor");
    EXPECT_EQ(dialog->second.value("startedAt").toDateTime(), local(2025, 3, 3, 9));
}

} // namespace
