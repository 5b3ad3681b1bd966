// What the replay screen says about a day: its label, empty states, headline, figures and rows, and the
// reflection field's rules.
#include "app/core/time/local_day.h"
#include "app/features/day_replay/day_replay_rules.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::local;

namespace {

DayReplay replayWith(int meetings, int completed, std::chrono::seconds working = 0s) {
    DayReplay replay;
    replay.day = local(2026, 3, 9);
    for (int i = 0; i < meetings; ++i)
        replay.meetings.push_back({QStringLiteral("Sync"), local(2026, 3, 9, 9), local(2026, 3, 9, 10)});
    for (int i = 0; i < completed; ++i)
        replay.completedTasks.push_back(
            {QString::number(i), QStringLiteral("Task"), QStringLiteral("Inbox")});
    replay.workingTime = working;
    return replay;
}

MeetingReplayItem away(const QString& title) {
    MeetingReplayItem item;
    item.title = title;
    item.isAllDay = true;
    return item;
}

} // namespace

TEST(DayReplayRulesTest, TheDayLabelCountsCalendarDays) {
    test::ScopedTimeZone zone{"America/New_York"};
    const QDate today(2026, 3, 9); // a Monday, the day after the clocks went forward
    const struct {
        QDate day;
        QString label;
    } cases[] = {
        {today, QStringLiteral("Today")},
        {QDate(2026, 3, 8), QStringLiteral("Yesterday")},
        {QDate(2026, 3, 10), QStringLiteral("Tomorrow")},
        {QDate(2026, 3, 7), QStringLiteral("Saturday")},
        {QDate(2026, 3, 3), QStringLiteral("Tuesday")},
        {QDate(2026, 3, 2), QStringLiteral("7 days ago")},
        {QDate(2026, 2, 23), QStringLiteral("14 days ago")},
        {QDate(2026, 3, 12), QStringLiteral("in 3 days")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replayDayLabel(c.day, today), c.label) << c.day.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(replayDaySubtitle(today), QStringLiteral("Monday, March 9, 2026"));
}

TEST(DayReplayRulesTest, TheEveningBeforeIsYesterdayWhereMidnightIsSkipped) {
    // Cuba's clocks jumped from midnight to 1:00 on Sunday 9 March 2025: that day starts at 1:00.
    test::ScopedTimeZone zone{"America/Havana"};
    const QDateTime sunday = localMidnight(QDate(2025, 3, 9));
    const QDateTime saturdayEvening = local(2025, 3, 8, 23, 30);
    EXPECT_EQ(replayDayLabel(localDate(saturdayEvening), localDate(sunday)), QStringLiteral("Yesterday"));
    EXPECT_EQ(replayDayLabel(localDate(sunday.addSecs(60)), localDate(saturdayEvening)),
              QStringLiteral("Tomorrow"));
    EXPECT_EQ(replayDaySubtitle(localDate(sunday)), QStringLiteral("Sunday, March 9, 2025"));
}

TEST(DayReplayRulesTest, EmptyStatesNameTheAbsenceOrTheDay) {
    DayReplay ooo = replayWith(0, 0);
    ooo.outOfOffice = {away(QStringLiteral(" Vacation ")), away(QStringLiteral("  "))};
    EXPECT_EQ(replayEmptyState(ooo, true),
              (ReplayEmptyState{QStringLiteral("Out of office"), QStringLiteral("Vacation, Away")}));
    EXPECT_EQ(replayEmptyState(replayWith(0, 0), true),
              (ReplayEmptyState{
                  QStringLiteral("The day is still young"),
                  QStringLiteral("Track work, attend meetings, or finish a task — your recap fills in "
                                 "as the day unfolds.")}));
    EXPECT_EQ(replayEmptyState(replayWith(0, 0), false),
              (ReplayEmptyState{QStringLiteral("A quiet day"),
                                QStringLiteral("Nothing was recorded on this day.")}));
}

TEST(DayReplayRulesTest, TheHeadlineTakesTheFirstRuleThatApplies) {
    DayReplay awayDay = replayWith(0, 0);
    awayDay.outOfOffice = {away(QStringLiteral("Vacation"))};
    DayReplay reflected = replayWith(0, 0);
    reflected.whatMattered = QStringLiteral("Rested");
    const struct {
        const char* name;
        DayReplay replay;
        QString headline;
    } cases[] = {
        {"nothing", replayWith(0, 0), QStringLiteral("A quiet day.")},
        {"away", awayDay, QStringLiteral("A day away.")},
        {"a reflection alone", reflected, QStringLiteral("Here’s how your day went.")},
        {"4 meetings, 4 tasks", replayWith(4, 4), QStringLiteral("A day full of conversations.")},
        {"5 tasks and 6 meetings", replayWith(6, 5), QStringLiteral("A productive day.")},
        {"6 hours clocked", replayWith(0, 0, 6h), QStringLiteral("A full day of focus.")},
        {"5h 59m clocked", replayWith(1, 1, 5h + 59min), QStringLiteral("Here’s how your day went.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replayHeadline(c.replay), c.headline) << c.name;
}

TEST(DayReplayRulesTest, FiguresShowWhatTheDayHadWithTheRightNouns) {
    DayReplay one = replayWith(1, 1, 8h + 15min);
    one.projects = {{QStringLiteral("p"), QStringLiteral("Website"), std::nullopt, 1h, 0s},
                    {std::nullopt, QStringLiteral("Unassigned"), std::nullopt, 1h, 0s}};
    EXPECT_EQ(replayFigures(one),
              (std::vector<ReplayFigure>{{QStringLiteral("8h 15m"), QStringLiteral("clocked")},
                                         {QStringLiteral("1"), QStringLiteral("meeting")},
                                         {QStringLiteral("1"), QStringLiteral("tasks done")},
                                         {QStringLiteral("1"), QStringLiteral("project")}}));
    DayReplay two = replayWith(2, 0);
    two.projects = {{QStringLiteral("p"), QStringLiteral("Website"), std::nullopt, 1h, 0s},
                    {QStringLiteral("q"), QStringLiteral("Docs"), std::nullopt, 1h, 0s}};
    EXPECT_EQ(replayFigures(two),
              (std::vector<ReplayFigure>{{QStringLiteral("2"), QStringLiteral("meetings")},
                                         {QStringLiteral("2"), QStringLiteral("projects")}}));
    EXPECT_TRUE(replayFigures(replayWith(0, 0)).empty());
}

TEST(DayReplayRulesTest, RowsReadAsTheirParts) {
    test::ScopedTimeZone zone{"America/New_York"};
    MeetingReplayItem meeting;
    meeting.start = local(2026, 3, 9, 10);
    meeting.end = local(2026, 3, 9, 11);
    meeting.projectName = QStringLiteral("Website");
    EXPECT_EQ(replayMeetingSubtitle(meeting), QStringLiteral("10:00 AM – 11:00 AM · Website"));
    EXPECT_EQ(replayMeetingSubtitle(away(QStringLiteral("Offsite"))), QStringLiteral("All day"));

    AgentWorkReplayItem running{QStringLiteral("Fix CI"), QStringLiteral("Build bot"), std::nullopt, false,
                                QStringLiteral("Running tests")};
    EXPECT_EQ(replayAgentSubtitle(running), QStringLiteral("Build bot · working · Running tests"));
    AgentWorkReplayItem done{QStringLiteral("Fix CI"), QStringLiteral("Build bot"), 20min, true,
                             std::nullopt};
    EXPECT_EQ(replayAgentSubtitle(done), QStringLiteral("Build bot"));

    EXPECT_EQ(replayCompletedHeader(1), QStringLiteral("1 completed"));
    EXPECT_EQ(replayCarriedHeader(2), QStringLiteral("2 carrying over"));
}

TEST(DayReplayRulesTest, TheReflectionKeepsWhatIsTypedUntilItIsSaved) {
    ReflectionDraft draft;
    draft.showDay(QStringLiteral("Shipped it"));
    draft.edit(QStringLiteral("  Shipped it "));
    EXPECT_EQ(draft.pendingWrite(), std::nullopt); // the same text with spaces around writes nothing
    draft.edit(QString());
    EXPECT_EQ(draft.pendingWrite(), std::optional<QString>(QString())); // clearing deletes the row

    draft.edit(QStringLiteral("Typing"));
    EXPECT_FALSE(draft.storedChanged(QStringLiteral("From elsewhere"), true));
    EXPECT_EQ(draft.text(), QStringLiteral("Typing"));
    EXPECT_TRUE(draft.storedChanged(QStringLiteral("From elsewhere"), false));
    EXPECT_EQ(draft.text(), QStringLiteral("From elsewhere"));

    draft.edit(QStringLiteral("Not saved"));
    draft.saveFailed();
    EXPECT_FALSE(draft.storedChanged(QStringLiteral("Older"), false));
    EXPECT_EQ(draft.text(), QStringLiteral("Not saved"));
    draft.saved();
    EXPECT_TRUE(draft.storedChanged(QStringLiteral("Not saved, then saved"), false));
    draft.edit(QStringLiteral("Unsaved again"));
    draft.saveFailed();
    draft.showDay(QStringLiteral("Another day"));
    EXPECT_EQ(draft.text(), QStringLiteral("Another day"));
}
