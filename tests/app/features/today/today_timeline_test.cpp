// The Today timeline's rules without QML: the hours it shows, where each block goes and how high it is,
// the now line, what a gesture on a block opens, and what a block shows. Day rules run in a zone that
// moves its clocks at 2 a.m. and in one that moves them at midnight.
#include "app/core/database/database_provider.h"
#include "app/core/router/root_navigator.h"
#include "app/core/router/router.h"
#include "app/core/time/current_time.h"
#include "app/features/today/today_timeline.h"
#include "tests/support/app_intents.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const QDate day(2025, 6, 10);

ScheduleItem item(const QDateTime& start, const QDateTime& end) {
    ScheduleItem item;
    item.start = start;
    item.end = end;
    item.startLabel = formatTwelveHourClock(start);
    item.endLabel = formatTwelveHourClock(end);
    item.title = QStringLiteral("Item");
    item.color = QColor(scheduleItemFallbackColor);
    return item;
}

ScheduleItem at(int h1, int m1, int h2, int m2, const QDate& on = day) {
    return item(local(on.year(), on.month(), on.day(), h1, m1),
                local(on.year(), on.month(), on.day(), h2, m2));
}

ScheduleItem meeting(const QString& id, ScheduleItem base) {
    base.isMeeting = true;
    base.meetingId = id;
    base.title = QStringLiteral("Meeting ") + id;
    return base;
}

ScheduleItem entry(const QString& id, ScheduleItem base, std::optional<QString> task = std::nullopt) {
    base.timeEntryId = id;
    base.taskId = std::move(task);
    base.projectId = QStringLiteral("p1");
    base.notes = QStringLiteral("notes of ") + id;
    return base;
}

TimelineLayout layout(const std::vector<ScheduleItem>& items, const QDateTime& now = {},
                      BusinessHours hours = {8, 17}, const QDate& on = day) {
    return layoutTimeline(clipToDay(items, on), hours, on, now, 400);
}

} // namespace

TEST(BusinessHoursRule, LabelsEveryHourOnTheTwelveHourClock) {
    const BusinessHours office{8, 17};
    EXPECT_EQ(office.labels(), (QStringList{"8 am", "9 am", "10 am", "11 am", "12 pm", "1 pm", "2 pm", "3 pm",
                                            "4 pm", "5 pm"}));
    EXPECT_EQ(layout({}).gridHeight, 1200);
    EXPECT_EQ(hourLabel(0), "12 am");
    EXPECT_EQ(hourLabel(12), "12 pm");
    EXPECT_EQ(hourLabel(23), "11 pm");
    EXPECT_TRUE((BusinessHours{18, 17}.labels().isEmpty()));
    EXPECT_EQ(layout({}, {}, {18, 17}).gridHeight, 0);
}

TEST(BusinessHoursRule, WidensToHoldEveryItemOfTheDay) {
    for (const char* zone : {"Europe/Berlin", "America/Havana"}) {
        ScopedTimeZone pinned(zone);
        // The day the clocks go forward (Berlin at 2:00, Havana at midnight) and an ordinary one.
        for (const QDate on : {QDate(2025, 3, 30), QDate(2025, 3, 9), day}) {
            const QDateTime start = on.startOfDay();
            const double first = start.time().hour() + start.time().minute() / 60.0;
            struct Case {
                const char* what;
                std::vector<ScheduleItem> items;
                BusinessHours expected;
            } cases[] = {
                {"none", {}, {8, 17}},
                {"7:30 to 8:15", {at(7, 30, 8, 15, on)}, {7, 17}},
                {"ends on the hour", {at(16, 0, 18, 0, on)}, {8, 18}},
                {"ends a minute past", {at(16, 0, 18, 1, on)}, {8, 19}},
                {"seconds do not count",
                 {item(local(on.year(), on.month(), on.day(), 16, 0),
                       local(on.year(), on.month(), on.day(), 18, 0, 30))},
                 {8, 18}},
                {"ends at 23:30", {at(22, 0, 23, 30, on)}, {8, 23}},
                // Began the evening before: counts from the day's start.
                {"overnight into the day",
                 {item(QDateTime(on.addDays(-1), QTime(22, 0)), QDateTime(on, QTime(9, 0)))},
                 {int(first), 17}},
                // Runs past midnight: counts to the end of the day.
                {"overnight out of the day",
                 {item(local(on.year(), on.month(), on.day(), 22, 0),
                       on.addDays(1).startOfDay().addSecs(7200))},
                 {8, 23}},
            };
            for (const auto& c : cases)
                EXPECT_EQ(layout(c.items, {}, {8, 17}, on).hours, c.expected)
                    << zone << ' ' << c.what << ' ' << on.toString().toStdString();
        }
    }
}

TEST(TimelinePlacement, BlocksTakeLanesAndNeverCoverTheNextOne) {
    ScopedTimeZone pinned("Europe/Berlin");
    // 10 minutes: drawn at the minimum height.
    const auto shortOne = layout({at(9, 0, 9, 10)}).blocks.at(0);
    EXPECT_EQ(shortOne.top, 122);
    EXPECT_EQ(shortOne.height, 50);
    EXPECT_EQ(shortOne.left, 68);
    EXPECT_EQ(shortOne.width, 400);

    const auto pair = layout({at(9, 0, 10, 0), at(9, 30, 10, 30)}).blocks;
    EXPECT_EQ(pair[0].left, 68);
    EXPECT_EQ(pair[1].left, 268);
    EXPECT_EQ(pair[0].width, 196);
    EXPECT_EQ(pair[1].width, 196);
    EXPECT_EQ(pair[0].height, 116);

    // Touching items share one lane, full width.
    const auto touching = layout({at(9, 0, 10, 0), at(10, 0, 11, 0)}).blocks;
    EXPECT_EQ(touching[1].left, 68);
    EXPECT_EQ(touching[1].width, 400);

    // 9:00–9:10 in lane 0 under 9:20–10:00 in the same lane: 50 would run into it, so it stops 4 short.
    const auto capped = layout({at(9, 0, 9, 10), at(9, 0, 10, 0), at(9, 20, 10, 0)}).blocks;
    EXPECT_EQ(capped[0].slot, (OverlapSlot{0, 2}));
    EXPECT_EQ(capped[2].slot, (OverlapSlot{0, 2}));
    EXPECT_NEAR(capped[0].height, 20.0 / 60 * 120 - 4, 1e-9);
    EXPECT_LE(capped[0].top + capped[0].height, capped[2].top);
    EXPECT_EQ(capped[1].height, 116) << "the other lane is not capped";

    // A running session of 2 minutes ends at the now line; the same session finished keeps the minimum.
    ScheduleItem running = entry(QStringLiteral("e1"), at(9, 0, 9, 2));
    running.isRunning = true;
    const QDateTime now = local(day.year(), day.month(), day.day(), 9, 2);
    const auto live = layout({running}, now).blocks.at(0);
    EXPECT_NEAR(live.top + live.height, (1 + 2.0 / 60) * 120, 1e-9);
    running.isRunning = false;
    EXPECT_EQ(layout({running}, now).blocks.at(0).height, 50);

    // Overnight items are drawn from the top of the grid and down to the end of its last row.
    const auto overnight =
        layout({item(QDateTime(day.addDays(-1), QTime(22, 0)), QDateTime(day, QTime(9, 0))),
                item(QDateTime(day, QTime(22, 0)), QDateTime(day.addDays(1), QTime(2, 0)))});
    EXPECT_EQ(overnight.hours, (BusinessHours{0, 23}));
    EXPECT_EQ(overnight.blocks[0].top, 2);
    EXPECT_EQ(overnight.blocks[0].height, 9 * 120 - 4);
    EXPECT_EQ(overnight.blocks[1].top, 22 * 120 + 2);
    EXPECT_EQ(overnight.blocks[1].top + overnight.blocks[1].height, overnight.gridHeight - 2);
}

TEST(TimelinePlacement, ARunningEntryEndsWhereTheTimerIs) {
    ScopedTimeZone pinned("America/Havana");
    ScheduleItem running = entry("e1", at(9, 0, 9, 30), "t1");
    running.isRunning = true;
    const ScheduleItem other = entry("e2", at(8, 0, 8, 30));
    const TimerSession timer{"t1", 5400, at(9, 0, 9, 0).start, "e1"};

    const auto items = timelineLayoutItems({running, other}, timer);
    EXPECT_EQ(items[0].end, at(10, 30, 10, 30).start);
    EXPECT_EQ(items[1], other);
    EXPECT_EQ(layout(items).blocks[0].height, 1.5 * 120 - 4);
    EXPECT_EQ(timelineLayoutItems({running}, std::nullopt)[0], running) << "no timer, no change";
}

TEST(TimelinePlacement, TheNowLineShowsOnlyOverTheGrid) {
    ScopedTimeZone pinned("America/Havana");
    struct Case {
        QDateTime now;
        std::optional<double> top;
    } cases[] = {
        {local(2025, 6, 10, 7, 59), std::nullopt},
        {local(2025, 6, 10, 8, 0), 0.0},
        {local(2025, 6, 10, 12, 30), 4.5 * 120},
        {local(2025, 6, 10, 18, 0), 1200.0}, // the bottom edge of the last row
        {local(2025, 6, 10, 18, 1), std::nullopt},
        {local(2025, 6, 11, 9, 0), std::nullopt}, // another day
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout({}, c.now).nowTop, c.top) << c.now.toString(Qt::ISODate).toStdString();
}

TEST(TimelineGestures, EachBlockOpensWhatItIs) {
    ScopedTimeZone pinned("Europe/Berlin");
    ScheduleItem recurring = meeting("m1", at(11, 0, 12, 0));
    recurring.isRecurring = true;
    recurring.attendance = AttendanceTarget{"m1", recurring.start, true, AttendanceIntent::planned};
    ScheduleItem runningNoTask = entry("e3", at(13, 0, 14, 0));
    runningNoTask.isRunning = true;
    ScheduleItem noId = at(15, 0, 16, 0);
    noId.isMeeting = true;
    const std::vector<ScheduleItem> items{
        entry("e1", at(8, 0, 9, 0), "t1"), // tracked work of a task
        entry("e2", at(9, 0, 10, 0)),      // finished work without a task
        recurring,
        meeting("m2", at(12, 0, 13, 0)),
        runningNoTask,
        noId,
    };

    std::vector<BusyRange> othersThanE2;
    for (int i : {0, 2, 3, 4, 5})
        othersThanE2.push_back({items[i].start, items[i].end});
    struct Case {
        int index;
        TimelineGesture gesture;
    } cases[] = {
        {0, OpenTaskEditor{"t1"}},
        {1, EditProjectTime{"e2", items[1].start, items[1].end, othersThanE2, QString("p1"),
                            QString("notes of e2")}},
        {2, OpenMeeting{"m1", items[2].start}},
        {3, OpenMeeting{"m2", std::nullopt}},
        {4, NoGesture{}},
        {5, NoGesture{}},
        {9, NoGesture{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timelineGesture(items, c.index), c.gesture) << c.index;

    // All-day chips open their meeting as blocks do.
    ScheduleItem allDay = meeting("m9", at(0, 0, 0, 0));
    allDay.isAllDay = true;
    EXPECT_EQ(meetingToOpen(allDay), (OpenMeeting{"m9", std::nullopt}));
    allDay.meetingId.reset();
    EXPECT_FALSE(meetingToOpen(allDay));

    const QDateTime noon = at(12, 30, 12, 30).start;
    EXPECT_EQ(attendanceMenuFor(items[2], noon), (AttendanceMenuRequest{*recurring.attendance, true}));
    EXPECT_FALSE(attendanceMenuFor(items[3], noon)) << "no attendance target";
    EXPECT_FALSE(attendanceMenuFor(items[5], noon)) << "no meeting id";
}

namespace {

class TimelineModel : public ::testing::Test {
protected:
    ScopedTimeZone zone{"Europe/Berlin"};
    TestClock clock{local(2025, 6, 10, 12, 0)};
    ScopedClock installed{clock};
    QTemporaryDir dir{scratchTemplate()};
    ProviderContainer container{
        {test::appIntentsOverride(), appDataDirectoryProvider.overrideWithValue(dir.path())}};
    TodayTimelineModel model;
    QAbstractItemModelTester tester{model.blockList(), QAbstractItemModelTester::FailureReportingMode::Fatal};

    void SetUp() override {
        model.setToday(day.startOfDay());
        model.setContentWidth(400);
        model.attach(container);
    }
    QVariantMap block(int row) { return model.blockList()->blocks().at(row); }
    std::shared_ptr<RootNavigator> navigator() { return container.read(rootNavigatorKey); }
    QVariantMap lastDialog() {
        const auto nav = navigator();
        return nav->data(nav->index(nav->rowCount() - 1), RootNavigator::PropertiesRole).toMap();
    }
};

} // namespace

TEST_F(TimelineModel, BlocksShowWhatTheItemIs) {
    ScheduleItem done = entry("e1", at(8, 0, 9, 0), "t1");
    done.taskDone = true;
    done.title = "Write report";
    ScheduleItem noted = entry("e2", at(9, 0, 10, 0));
    noted.notes = "  Reviewed the budget  ";
    ScheduleItem merged = meeting("m1", at(10, 0, 11, 0));
    merged.calendarCount = 2;
    merged.meetingLink = "https://meet.google.com/abc";
    const ScheduleItem single = meeting("m2", at(11, 0, 11, 30));
    model.setItems({done, noted, merged, single});
    model.setTimer(TimerSession{"t1", 60, clock.now(), std::nullopt});

    EXPECT_EQ(block(0).value("key"), "timeline-time-entry-card-e1");
    EXPECT_EQ(block(0).value("titleKey"), "timeline-time-entry-title-e1");
    EXPECT_EQ(block(0).value("noteKey"), "timeline-time-entry-note-e1");
    EXPECT_EQ(block(0).value("title"), "Write report");
    EXPECT_EQ(block(0).value("note"), "notes of e1");
    EXPECT_TRUE(block(0).value("done").toBool());
    EXPECT_TRUE(block(0).value("running").toBool());

    EXPECT_EQ(block(1).value("title"), "Reviewed the budget") << "work without a task is titled by its notes";
    EXPECT_EQ(block(1).value("note"), "") << "and does not repeat them";
    EXPECT_FALSE(block(1).value("running").toBool());

    EXPECT_TRUE(block(2).value("showCalendarCount").toBool());
    EXPECT_EQ(block(2).value("link"), "https://meet.google.com/abc");
    EXPECT_FALSE(block(3).value("showCalendarCount").toBool());
    EXPECT_TRUE(block(3).value("opens").toBool());
}

TEST_F(TimelineModel, ATickMovesOnlyTheRunningBlock) {
    ScheduleItem running = entry("e1", at(11, 0, 11, 30), "t1");
    running.isRunning = true;
    model.setItems({meeting("m1", at(9, 0, 10, 0)), running, entry("e2", at(10, 0, 10, 30))});
    model.setTimer(TimerSession{"t1", 3600, at(11, 0, 11, 0).start, "e1"});
    const QVariantMap before = block(0);

    QSignalSpy resets(model.blockList(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(model.blockList(), &QAbstractItemModel::dataChanged);
    model.setTimer(TimerSession{"t1", 3660, at(11, 0, 11, 0).start, "e1"});
    model.setTimer(TimerSession{"t1", 3900, at(11, 0, 11, 0).start, "e1"});
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 2);
    for (const auto& change : changes)
        EXPECT_EQ(change.at(0).toModelIndex().row(), 1);
    EXPECT_EQ(block(0), before);
    EXPECT_NEAR(block(1).value("height").toDouble(), 3900.0 / 3600 * 120 - 4, 1e-9);
}

TEST_F(TimelineModel, ATickWithinTheMinuteLeavesTheBlocksAlone) {
    ScheduleItem running = entry("e1", at(11, 0, 11, 30), "t1");
    running.isRunning = true;
    model.setItems({meeting("m1", at(9, 0, 10, 0)), running});
    const QDateTime started = at(11, 0, 11, 0).start;
    model.setTimer(TimerSession{"t1", 3600, started, "e1"});
    const QList<QVariantMap> before = model.blockList()->blocks();

    QSignalSpy resets(model.blockList(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(model.blockList(), &QAbstractItemModel::dataChanged);
    QSignalSpy layouts(&model, &TodayTimelineModel::layoutChanged);
    model.setTimer(TimerSession{"t1", 3630, started, "e1"});
    model.setTimer(TimerSession{"t1", 3659, started, "e1"});
    EXPECT_EQ(resets.count() + changes.count() + layouts.count(), 0);
    EXPECT_EQ(model.blockList()->blocks(), before);

    // The free grid still counts the running work up to the second the timer is at.
    model.logTime(at(14, 0, 14, 0).start, at(14, 30, 14, 30).start);
    drainEvents();
    EXPECT_EQ(busyRangesFromList(lastDialog().value("busyRanges")),
              (std::vector<BusyRange>{{at(9, 0, 9, 0).start, at(10, 0, 10, 0).start},
                                      {started, started.addSecs(3659)}}));
    navigator()->dismissAll();
    drainEvents();

    // The next minute grows the block; another session is laid out at once.
    model.setTimer(TimerSession{"t1", 3660, started, "e1"});
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toModelIndex().row(), 1);
    model.setTimer(TimerSession{"t2", 3661, started, "e1"});
    EXPECT_FALSE(block(1).value("running").toBool());
}

TEST_F(TimelineModel, ANewMinuteMovesTheNowLineAndEndsOnlyTheBlocksItPasses) {
    model.setItems(
        {entry("e1", at(9, 0, 10, 0)), meeting("m1", at(11, 0, 12, 1)), meeting("m2", at(12, 30, 13, 0))});
    ASSERT_FALSE(block(1).value("ended").toBool());
    const QList<QVariantMap> before = model.blockList()->blocks();
    QSignalSpy resets(model.blockList(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(model.blockList(), &QAbstractItemModel::dataChanged);
    QSignalSpy layouts(&model, &TodayTimelineModel::layoutChanged);
    QSignalSpy nows(&model, &TodayTimelineModel::nowChanged);

    const auto minute = [&](int hour, int minute) {
        clock.set(local(2025, 6, 10, hour, minute));
        container.invalidate(currentMinuteProvider);
        container.read(currentMinuteProvider);
        drainEvents();
    };
    minute(12, 2);
    EXPECT_EQ(resets.count() + layouts.count(), 0) << "the day is not laid out again";
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_TRUE(block(1).value("ended").toBool());
    EXPECT_EQ(block(0), before.at(0));
    EXPECT_EQ(block(2), before.at(2));
    EXPECT_EQ(nows.count(), 1);
    EXPECT_TRUE(model.nowVisible());
    EXPECT_DOUBLE_EQ(model.nowTop(), (12 + 2 / 60.0 - 8) * 120);

    // Past the grid's last hour the line goes; the grid stays as it is.
    minute(18, 1);
    EXPECT_FALSE(model.nowVisible());
    EXPECT_TRUE(block(2).value("ended").toBool());
    EXPECT_EQ(layouts.count(), 0);
}

TEST_F(TimelineModel, BlocksThatComeOrGoLeaveTheOthersInPlace) {
    model.setItems({entry("e1", at(8, 0, 9, 0)), entry("e3", at(12, 0, 13, 0))});
    QSignalSpy resets(model.blockList(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(model.blockList(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(model.blockList(), &QAbstractItemModel::rowsRemoved);

    model.setItems({entry("e1", at(8, 0, 9, 0)), meeting("m1", at(10, 0, 11, 0)),
                    meeting("m2", at(10, 30, 11, 0)), entry("e3", at(12, 0, 13, 0))});
    ASSERT_EQ(inserts.count(), 1);
    EXPECT_EQ(inserts.at(0).at(1).toInt(), 1);
    EXPECT_EQ(inserts.at(0).at(2).toInt(), 2);
    EXPECT_EQ(block(2).value("key"), "timeline-meeting-card-m2");
    EXPECT_EQ(block(3).value("row"), 3) << "a shifted block learns its new row";

    model.setItems(
        {meeting("m1", at(10, 0, 11, 0)), entry("e3", at(12, 0, 13, 0)), entry("e4", at(14, 0, 15, 0))});
    EXPECT_EQ(removals.count(), 2) << "e1, and m2 apart from it";
    EXPECT_EQ(inserts.count(), 2);
    EXPECT_DOUBLE_EQ(block(0).value("width").toDouble(), 400) << "m1 has its lane to itself again";
    EXPECT_EQ(block(2).value("key"), "timeline-time-entry-card-e4");

    // Blocks that trade places (items starting together sort either way from one build to the next)
    // are moved, with a new one among them inserted: none is built again.
    QSignalSpy moves(model.blockList(), &QAbstractItemModel::rowsMoved);
    model.setItems({entry("e4", at(14, 0, 15, 0)), entry("e3", at(12, 0, 13, 0)),
                    entry("e5", at(16, 0, 17, 0)), meeting("m1", at(10, 0, 11, 0))});
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(moves.count(), 2);
    EXPECT_EQ(inserts.count(), 3);
    ASSERT_EQ(model.blockList()->rowCount(), 4);
    const char* keys[] = {"timeline-time-entry-card-e4", "timeline-time-entry-card-e3",
                          "timeline-time-entry-card-e5", "timeline-meeting-card-m1"};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(block(row).value("key"), keys[row]) << row;
        EXPECT_EQ(block(row).value("row"), row) << "a moved block learns its new row";
    }
}

// A day of many blocks lists only those reaching into the span the view names; the others keep up with
// the minute all the same, and show as they are once the span reaches them.
TEST_F(TimelineModel, TheListedSpanHoldsOnlyTheBlocksThatReachIntoIt) {
    const auto span = [](double top, double bottom) {
        return QVariantMap{{QStringLiteral("top"), top}, {QStringLiteral("bottom"), bottom}};
    };
    const auto keys = [&] {
        QStringList listed;
        for (const QVariantMap& b : model.blockList()->blocks())
            listed << b.value("key").toString();
        return listed;
    };
    // The grid starts at 8:00, 120 pixels an hour: m0 480-540, m1 600-720, e4 960-1080.
    QSignalSpy hasBlocks(&model, &TodayTimelineModel::hasBlocksChanged);
    model.setListedSpan(span(600, 1000));
    model.setItems(
        {meeting("m0", at(12, 0, 12, 30)), meeting("m1", at(13, 0, 14, 0)), entry("e4", at(16, 0, 17, 0))});
    EXPECT_EQ(keys(), (QStringList{"timeline-meeting-card-m1", "timeline-time-entry-card-e4"}));
    EXPECT_EQ(block(0).value("row"), 1) << "a listed block still names its item";
    EXPECT_TRUE(model.hasBlocks());
    EXPECT_EQ(hasBlocks.count(), 1);

    QSignalSpy changes(model.blockList(), &QAbstractItemModel::dataChanged);
    clock.set(local(2025, 6, 10, 14, 1));
    container.invalidate(currentMinuteProvider);
    container.read(currentMinuteProvider);
    drainEvents();
    ASSERT_EQ(changes.count(), 1) << "m0 ended too, but it is not listed";
    EXPECT_EQ(changes.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_TRUE(block(0).value("ended").toBool());

    QSignalSpy inserts(model.blockList(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(model.blockList(), &QAbstractItemModel::rowsRemoved);
    model.setListedSpan(span(480, 700));
    EXPECT_EQ(keys(), (QStringList{"timeline-meeting-card-m0", "timeline-meeting-card-m1"}));
    EXPECT_EQ(inserts.count(), 1);
    EXPECT_EQ(removals.count(), 1) << "m1 stays as it is";
    EXPECT_TRUE(block(0).value("ended").toBool()) << "m0 shows the minute it missed";

    model.setListedSpan(span(2000, 2400));
    EXPECT_EQ(model.blockList()->rowCount(), 0);
    EXPECT_TRUE(model.hasBlocks());
    model.setListedSpan({});
    EXPECT_EQ(model.blockList()->rowCount(), 3) << "no span lists every block";
    model.setItems(std::vector<ScheduleItem>{});
    EXPECT_FALSE(model.hasBlocks());
    EXPECT_EQ(hasBlocks.count(), 2);
}

TEST_F(TimelineModel, ABuildingViewLaysTheBlocksOutOnceItIsComplete) {
    QSignalSpy resets(model.blockList(), &QAbstractItemModel::modelReset);
    QSignalSpy layouts(&model, &TodayTimelineModel::layoutChanged);
    model.classBegin();
    model.setItems({meeting("m1", at(9, 0, 10, 0)), entry("e1", at(10, 0, 11, 0))});
    model.setBusinessHours(QVariantMap{{"start", 7}, {"end", 18}});
    model.setContentWidth(600);
    EXPECT_EQ(resets.count() + layouts.count(), 0);
    EXPECT_EQ(model.blockList()->rowCount(), 0);

    model.componentComplete();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(layouts.count(), 1);
    ASSERT_EQ(model.blockList()->rowCount(), 2);
    EXPECT_EQ(model.startHour(), 7);
    EXPECT_DOUBLE_EQ(block(1).value("width").toDouble(), 600);
}

TEST_F(TimelineModel, GesturesReachTheTimeDialogs) {
    ScheduleItem running = entry("e1", at(11, 0, 11, 30));
    running.isRunning = true;
    model.setItems({meeting("m1", at(9, 0, 10, 0)), entry("e2", at(10, 0, 10, 30)), running});
    model.setTimer(TimerSession{"t9", 5400, at(11, 0, 11, 0).start, "e1"});

    // Free grid: every layout item is busy, the running one up to where the timer is.
    model.logTime(at(14, 0, 14, 0).start, at(14, 30, 14, 30).start);
    drainEvents();
    ASSERT_EQ(navigator()->openDialogs(), QStringList{"LogTimeDialog"});
    EXPECT_EQ(busyRangesFromList(lastDialog().value("busyRanges")),
              (std::vector<BusyRange>{{at(9, 0, 9, 0).start, at(10, 0, 10, 0).start},
                                      {at(10, 0, 10, 0).start, at(10, 30, 10, 30).start},
                                      {at(11, 0, 11, 0).start, at(12, 30, 12, 30).start}}));
    navigator()->dismissAll();
    drainEvents();

    model.activate(1);
    drainEvents();
    ASSERT_EQ(navigator()->openDialogs(), QStringList{"LogTimeDialog"});
    EXPECT_EQ(lastDialog().value("entryId"), "e2");
    EXPECT_EQ(busyRangesFromList(lastDialog().value("busyRanges")).size(), 2u) << "the meeting included";
    navigator()->dismissAll();
    drainEvents();

    model.activate(2); // running, no task
    drainEvents();
    EXPECT_TRUE(navigator()->openDialogs().isEmpty());
}
