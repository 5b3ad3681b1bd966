// The Today screen's rules as pure functions: layout and toolbar breakpoints, the header's words, the
// work-day control's texts, what the filters leave, and when the idle prompt shows and must be looked at
// again. Times run in a zone with daylight saving and in one whose clocks change at midnight.
#include "app/core/time/local_day.h"
#include "app/core/today/carry_over_message.h"
#include "app/features/today/day_planner_screen_model.h"
#include "app/features/today/today_screen_rules.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

TodayTask task(const QString& id, bool done = false, std::optional<QString> projectId = std::nullopt) {
    TodayTask t;
    t.id = id;
    t.title = id;
    t.done = done;
    t.projectId = projectId;
    return t;
}

ScheduleItem meeting(const QString& id, const QDateTime& start, const QDateTime& end, bool allDay = false) {
    ScheduleItem item;
    item.title = id;
    item.meetingId = id;
    item.isMeeting = true;
    item.isAllDay = allDay;
    item.start = start;
    item.end = end;
    return item;
}

} // namespace

TEST(TodayScreenRules, LayoutBreakpoints) {
    EXPECT_FALSE(isWideTodayLayout(559, false));
    EXPECT_TRUE(isWideTodayLayout(560, false));
    EXPECT_FALSE(isWideTodayLayout(1600, true)) << "the phone form is narrow at any width";

    EXPECT_FALSE(DayPlannerScreenModel::toolbarShowsTitle(259));
    EXPECT_TRUE(DayPlannerScreenModel::toolbarShowsTitle(260));
    EXPECT_FALSE(DayPlannerScreenModel::toolbarShowsDate(359));
    EXPECT_TRUE(DayPlannerScreenModel::toolbarShowsDate(360));

    EXPECT_DOUBLE_EQ(todaySidePanelWidth(500), 232);
    EXPECT_DOUBLE_EQ(todaySidePanelWidth(800), 248);
    EXPECT_DOUBLE_EQ(todaySidePanelWidth(1280), 280);
}

TEST(TodayScreenRules, GreetingTurnsAtNoonAndFive) {
    const struct {
        QTime time;
        const char* greeting;
    } cases[] = {{QTime(0, 0), "Good morning"},    {QTime(11, 59), "Good morning"},
                 {QTime(12, 0), "Good afternoon"}, {QTime(16, 59), "Good afternoon"},
                 {QTime(17, 0), "Good evening"},   {QTime(23, 59), "Good evening"}};
    for (const auto& c : cases)
        EXPECT_EQ(todayGreeting(c.time), c.greeting) << c.time.toString().toStdString();
    EXPECT_EQ(todayShortDate(QDate(2026, 3, 10)), "Tue, Mar 10");
    EXPECT_EQ(todayLongDate(QDate(2026, 3, 10)), "Tuesday, March 10");
}

TEST(TodayScreenRules, WorkSessionControlTexts) {
    ScopedTimeZone zone("Europe/Berlin");
    EXPECT_EQ(workSessionControlText(std::nullopt),
              (WorkSessionControlText{WorkDayState::none, "Start work", "Start work", "Clock in for today",
                                      "Start work", false}));

    const WorkSessionState open{local(2026, 3, 10, 9, 5), std::nullopt, 64 * 60};
    EXPECT_EQ(workSessionControlText(open),
              (WorkSessionControlText{WorkDayState::open, "Stop work", "Stop work", "Since 9:05 AM · 1h 04m",
                                      "9:05 AM · 1h 04m", true}));

    const WorkSessionState ended{local(2026, 3, 10, 9, 5), local(2026, 3, 10, 17, 10), 8 * 3600 + 5 * 60};
    EXPECT_EQ(workSessionControlText(ended),
              (WorkSessionControlText{WorkDayState::ended, "Edit work times", "Work day complete",
                                      "9:05 AM – 5:10 PM · 8h 00m", "9:05 AM – 5:10 PM · 8h 00m", true}));
}

TEST(TodayScreenRules, FiltersSuggestionAndLinger) {
    ScopedTimeZone zone("Europe/Berlin");
    const QDateTime today = localMidnight(QDate(2026, 3, 10));
    TaskGroups groups;
    groups.today = {task("t1", true), task("t2", false, "p")};
    groups.overdue = {task("o")};
    groups.waiting = {task("w")};
    groups.backlog = {task("b", false, "p")};

    EXPECT_EQ(filterTaskGroups(groups, {}, today), groups);
    EXPECT_EQ(idleSuggestion(groups)->id, "t2") << "the first open task, done ones skipped";
    EXPECT_EQ(lingerEligibleIds(groups), (QSet<QString>{"o", "w", "b"}));

    ScheduleFilters onlyP;
    onlyP.projectIds = {"p"};
    const TaskGroups filtered = filterTaskGroups(groups, onlyP, today);
    EXPECT_EQ(filtered.all().size(), 2u);
    EXPECT_EQ(lingerEligibleIds(filtered), (QSet<QString>{"b"}));

    TaskGroups waitingOnly;
    waitingOnly.waiting = {task("w")};
    waitingOnly.today = {task("done", true)};
    EXPECT_FALSE(idleSuggestion(waitingOnly)) << "a waiting task is never suggested";
}

TEST(TodayScreenRules, ScheduleSplitsMarkersFromTheTimeline) {
    ScopedTimeZone zone("Europe/Berlin");
    const QDateTime nine = local(2026, 3, 10, 9, 0);
    ScheduleItem home = meeting("home", nine, nine.addSecs(3600), true);
    home.eventType = MeetingEventType::workingLocation;
    home.location = "homeOffice";
    ScheduleItem away = meeting("away", nine, nine.addSecs(3600), true);
    away.eventType = MeetingEventType::outOfOffice;
    const ScheduleItem standup = meeting("standup", nine, nine.addSecs(900));

    const TodayScheduleSplit split = splitTodaySchedule({home, standup, away}, {});
    ASSERT_EQ(split.markers.size(), 2u);
    EXPECT_EQ(split.markers[0].meetingId, "home");
    EXPECT_EQ(split.markers[0].subtype, "homeOffice");
    EXPECT_EQ(split.markers[1].eventType, MeetingEventType::outOfOffice);
    ASSERT_EQ(split.timelineItems.size(), 1u);
    EXPECT_EQ(split.timelineItems[0].title, "standup");

    ScheduleFilters noEvents;
    noEvents.contentTypes.erase(ScheduleContentType::events);
    EXPECT_TRUE(splitTodaySchedule({home, standup, away}, noEvents).timelineItems.empty());
}

TEST(TodayScreenRules, IdlePromptConditionsAndNextRefresh) {
    for (const char* zoneName : {"Europe/Berlin", "America/Havana"}) {
        SCOPED_TRACE(zoneName);
        ScopedTimeZone zone(zoneName);
        // Havana moves its clocks at midnight into 8 March 2026; Berlin keeps them that day.
        const QDateTime today = localMidnight(QDate(2026, 3, 8));
        const QDateTime now = today.addSecs(10 * 3600);
        const std::vector<ScheduleItem> items{
            meeting("call", now.addSecs(-600), now.addSecs(1200)),
            meeting("later", now.addSecs(3600), now.addSecs(5400)),
            meeting("all day", today, today.addDays(1), true),
        };
        const IdlePromptInputs free{false, true, std::nullopt, std::nullopt};
        EXPECT_FALSE(idlePromptShown(free, items, now)) << "a timed meeting is under way";
        EXPECT_TRUE(idlePromptShown(free, items, now.addSecs(1200))) << "it has ended";
        EXPECT_TRUE(idlePromptShown(free, {items[2]}, now)) << "all-day events do not count";
        EXPECT_FALSE(idlePromptShown({true, true, std::nullopt, std::nullopt}, {}, now));
        EXPECT_FALSE(idlePromptShown({false, false, std::nullopt, std::nullopt}, {}, now));

        // Dismissed on this calendar day hides it until the next one, whatever the clock did at midnight.
        const IdlePromptInputs dismissed{false, true, today, std::nullopt};
        EXPECT_FALSE(idlePromptShown(dismissed, {}, now));
        EXPECT_FALSE(idlePromptShown(dismissed, {}, today));
        EXPECT_TRUE(idlePromptShown(dismissed, {}, localMidnight(QDate(2026, 3, 9))));
        EXPECT_TRUE(idlePromptShown(dismissed, {}, today.addSecs(-1)));

        const IdlePromptInputs snoozed{false, true, std::nullopt, now.addSecs(idleSnoozeSeconds)};
        EXPECT_FALSE(idlePromptShown(snoozed, {}, now.addSecs(idleSnoozeSeconds - 1)));
        EXPECT_TRUE(idlePromptShown(snoozed, {}, now.addSecs(idleSnoozeSeconds)));

        EXPECT_EQ(nextIdleRefresh(items, std::nullopt, now), now.addSecs(1200)) << "the end of the call";
        EXPECT_EQ(nextIdleRefresh(items, now.addSecs(600), now), now.addSecs(600)) << "the snooze ends first";
        EXPECT_EQ(nextIdleRefresh(items, std::nullopt, now.addSecs(1200)), now.addSecs(3600))
            << "the start of the next meeting";
        EXPECT_EQ(nextIdleRefresh(items, now.addSecs(-5), now.addSecs(6000)), std::nullopt);
    }
}

TEST(TodayScreenRules, SettingsFallbacksAndCarryOverWording) {
    EXPECT_EQ(businessHoursOf(nullptr), (BusinessHours{8, 17}));
    EXPECT_EQ(forgottenStopEndHour(nullptr), 17);
    Setting settings;
    settings.businessDayStartHour = 7;
    settings.businessDayEndHour = 19;
    EXPECT_EQ(businessHoursOf(&settings), (BusinessHours{7, 19}));
    EXPECT_EQ(forgottenStopEndHour(&settings), 19);

    EXPECT_EQ(carriedForwardMessage(1), "Carried forward 1 task");
    EXPECT_EQ(carriedForwardMessage(3), "Carried forward 3 tasks");
}
