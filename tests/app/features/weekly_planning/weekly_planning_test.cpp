// The planner's rules as pure functions: which week the prompt offers, the days still ahead in a week,
// and the texts of the steps, in a zone with daylight saving and in Havana, whose clocks skip midnight.
#include "app/core/time/local_day.h"
#include "app/features/weekly_planning/weekly_planning.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::local;
using test::ScopedTimeZone;

namespace {

QDateTime day(int y, int m, int d) {
    return localMidnight(QDate(y, m, d));
}

} // namespace

TEST(WeeklyPlanningRules, PromptOffersTheWeekOfTheLastPromptDayUntilItEndsOrIsPlanned) {
    const struct {
        const char* label;
        std::optional<QDateTime> planned;
        qint64 weekday;
        QDate today;
        std::optional<QDate> offered;
    } cases[] = {
        {"off", std::nullopt, 0, {2026, 1, 5}, std::nullopt},
        {"out of range", std::nullopt, 8, {2026, 1, 5}, std::nullopt},
        {"Monday prompt on a Sunday: last week is over", std::nullopt, 1, {2026, 1, 11}, std::nullopt},
        {"Monday prompt on the Monday", std::nullopt, 1, {2026, 1, 5}, QDate(2026, 1, 4)},
        {"Monday prompt still on Saturday", std::nullopt, 1, {2026, 1, 10}, QDate(2026, 1, 4)},
        {"Monday prompt, week already planned", day(2026, 1, 4), 1, {2026, 1, 7}, std::nullopt},
        {"Friday prompt on Saturday offers tomorrow's week",
         std::nullopt,
         5,
         {2026, 1, 10},
         QDate(2026, 1, 11)},
        {"Friday prompt on Thursday still offers this week",
         std::nullopt,
         5,
         {2026, 1, 8},
         QDate(2026, 1, 4)},
        {"Friday prompt after planning that week", day(2026, 1, 11), 5, {2026, 1, 10}, std::nullopt},
        {"an older planned week does not hide the card",
         day(2026, 1, 4),
         5,
         {2026, 1, 10},
         QDate(2026, 1, 11)},
        {"Sunday prompt on the Sunday", std::nullopt, 7, {2026, 1, 11}, QDate(2026, 1, 11)},
    };
    for (const char* zone : {"America/New_York", "America/Havana"}) {
        ScopedTimeZone pinned(zone);
        for (const auto& c : cases) {
            const auto offered =
                weeklyPlanningPromptWeek(c.planned, c.weekday, localMidnight(c.today).addSecs(15 * 3600));
            const std::optional<QDateTime> expected =
                c.offered ? std::optional(localMidnight(*c.offered)) : std::nullopt;
            EXPECT_EQ(offered, expected) << c.label << " in " << zone;
        }
    }
    // In Havana the Sunday of 8 March 2026 began at 1:00: the offered week is that first instant.
    ScopedTimeZone havana("America/Havana");
    const auto week = weeklyPlanningPromptWeek(std::nullopt, 1, day(2026, 3, 9).addSecs(10 * 3600));
    ASSERT_TRUE(week);
    EXPECT_EQ(*week, day(2026, 3, 8));
    EXPECT_EQ(localTimeOfDay(*week), QTime(1, 0));
}

TEST(WeeklyPlanningRules, DaysAheadStartAtTheCarryOverDayAndStayLocalMidnights) {
    const struct {
        const char* label;
        QDate today;
        int first; // day of the week, 0 Sunday; -1: none
    } cases[] = {
        {"planned on its Monday", {2026, 1, 5}, 1},     {"planned on its Sunday", {2026, 1, 4}, 1},
        {"planned the week before", {2025, 12, 30}, 1}, {"planned on its Wednesday", {2026, 1, 7}, 3},
        {"planned on its Saturday", {2026, 1, 10}, -1}, {"planned after it ended", {2026, 1, 12}, -1},
    };
    for (const char* zone : {"America/New_York", "America/Havana"}) {
        ScopedTimeZone pinned(zone);
        const QDateTime week = day(2026, 1, 4);
        for (const auto& c : cases) {
            std::vector<QDateTime> expected;
            if (c.first >= 0)
                for (int i = c.first; i < 7; ++i)
                    expected.push_back(day(2026, 1, 4 + i));
            EXPECT_EQ(daysAhead(week, localMidnight(c.today)), expected) << c.label << " in " << zone;
        }
    }
    // A week whose Sunday starts at 1:00 still holds seven local days, each at its day's first instant.
    ScopedTimeZone havana("America/Havana");
    const auto days = weekDays(day(2026, 3, 8));
    ASSERT_EQ(days.size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(days[size_t(i)], day(2026, 3, 8 + i)) << i;
}

TEST(WeeklyPlanningRules, StepAndFooterTexts) {
    QStringList chips;
    for (int i = 0; i < planWeekStepCount; ++i)
        chips << planWeekStepChipLabel(PlanWeekStep(i));
    EXPECT_EQ(chips,
              QStringList({"1. Last week", "2. Carry-over", "3. Capacity", "4. Backlog", "5. Intention"}));
    EXPECT_EQ(planWeekStepCounter(PlanWeekStep::replay), "Step 1 of 5");
    EXPECT_EQ(planWeekStepCounter(PlanWeekStep::intention), "Step 5 of 5");
    EXPECT_TRUE(backlogBesideDays(760));
    EXPECT_FALSE(backlogBesideDays(759));
}

TEST(WeeklyPlanningRules, WeekTexts) {
    ScopedTimeZone zone("America/New_York");
    const struct {
        QString actual;
        const char* expected;
    } cases[] = {
        {planningWeekLabel(day(2026, 1, 4)), "Jan 4 – 10, 2026"},
        {planningWeekLabel(day(2025, 12, 28)), "Dec 28 – Jan 3, 2026"},
        {planningWeekLabel(day(2026, 3, 29)), "Mar 29 – Apr 4, 2026"},
        {planWeekPromptText(day(2026, 1, 11)),
         "Week of January 11 · last week, carry-over, capacity, backlog"},
        {replaySummary(3, 1, std::chrono::minutes(7 * 60 + 15)), "3 finished · 1 slipped · 7h 15m recorded"},
        {carryOverSubtitle(false, day(2026, 1, 5)), "Nothing left open from before Mon, Jan 5."},
        {carryOverSubtitle(true, day(2026, 1, 5)), "Decide where each unfinished task goes: a day this week, "
                                                   "the backlog, waiting on someone, or deleted."},
        {deleteTaskConfirmation("Fix login", 59), "\"Fix login\" will be permanently removed."},
        {deleteTaskConfirmation("Fix login", 90 * 60),
         "\"Fix login\" will be permanently removed, with its 1h 30m of tracked time."},
        {intentionNoteTitle(day(2026, 1, 4)), "Week of Jan 4 — intention"},
        {weekPlannedMessage(day(2026, 1, 4)), "Week of Jan 4 planned"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
}

TEST(WeeklyPlanningRules, CapacityTextsCountOverfullDaysAndSkipEmptyDetails) {
    // 8 business hours with nothing gone: the room is what meetings and logged time leave.
    const auto capacity = [](int meetings, int planned, int unestimated) {
        DayCapacity c;
        c.businessMinutes = 480;
        c.meetingMinutes = meetings;
        c.plannedMinutes = planned;
        c.unestimatedTaskCount = unestimated;
        return c;
    };
    EXPECT_EQ(capacitySubtitle({capacity(0, 120, 0), capacity(90, 60, 0)}),
              "3h planned of 14h 30m free for tasks");
    EXPECT_EQ(capacitySubtitle({capacity(0, 500, 0), capacity(0, 60, 0)}),
              "9h 20m planned of 16h free for tasks · 1 overfull day");
    EXPECT_EQ(capacitySubtitle({capacity(0, 500, 0), capacity(420, 90, 0)}),
              "9h 50m planned of 9h free for tasks · 2 overfull days");
    EXPECT_EQ(capacityDetails(capacity(90, 0, 2)), "1h 30m meetings · 2 unestimated");
    EXPECT_EQ(capacityDetails(capacity(0, 0, 1)), "1 unestimated");
    EXPECT_EQ(capacityDetails(capacity(0, 300, 0)), "");
}

TEST(WeeklyPlanningRules, SlippedKeepsOpenRowsAndTheNoteBelongsToThePlannedWeekOnly) {
    ScopedTimeZone zone("America/New_York");
    std::vector<TaskWithProject> rows;
    for (const auto& [id, status] :
         {std::pair("a", TaskStatus::todo), std::pair("b", TaskStatus::done),
          std::pair("c", TaskStatus::inProgress), std::pair("d", TaskStatus::waiting),
          std::pair("e", TaskStatus::cancelled)}) {
        TaskWithProject row;
        row.task.id = QString::fromLatin1(id);
        row.task.status = status;
        rows.push_back(row);
    }
    QStringList open;
    for (const auto& row : slippedFrom(rows))
        open << row.task.id;
    EXPECT_EQ(open, QStringList({"a", "c"}));

    Setting settings;
    settings.weeklyPlannedWeek = day(2026, 1, 4).toUTC();
    settings.weeklyIntentionNoteId = QStringLiteral("note-1");
    EXPECT_EQ(intentionNoteIdFor(settings, day(2026, 1, 4)), QStringLiteral("note-1"));
    EXPECT_EQ(intentionNoteIdFor(settings, day(2026, 1, 11)), std::nullopt);
    settings.weeklyPlannedWeek.reset();
    EXPECT_EQ(intentionNoteIdFor(settings, day(2026, 1, 4)), std::nullopt);
}
