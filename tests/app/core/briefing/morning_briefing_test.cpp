// What the morning briefing lists and where: deadline risks, sections and their rows, on local calendar
// days in a zone with daylight saving (New York moves its clocks on Sunday 8 March 2026) and in one whose
// change skips midnight (Havana, the same Sunday).
#include "app/core/briefing/morning_briefing.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

struct Dates {
    std::optional<QDateTime> scheduled;
    std::optional<QDateTime> due;
};

TaskWithProject taskRow(const QString& id, Dates dates = {}, TaskStatus status = TaskStatus::todo) {
    TaskWithProject row;
    row.task.id = id;
    row.task.title = id;
    row.task.status = status;
    // Stored values are UTC.
    if (dates.scheduled) row.task.scheduledDate = dates.scheduled->toUTC();
    if (dates.due) row.task.dueDate = dates.due->toUTC();
    return row;
}

TaskWithProject waitingRow(const QString& id, WaitingOnKind kind, std::optional<QString> who,
                           std::optional<QDateTime> followUp) {
    TaskWithProject row = taskRow(id, {}, TaskStatus::waiting);
    row.task.waitingOnKind = kind;
    row.task.waitingOn = std::move(who);
    if (followUp) row.task.followUpDate = followUp->toUTC();
    return row;
}

CalEvent meeting(const QString& title, const QDateTime& start) {
    CalEvent e;
    e.id = title;
    e.title = title;
    e.start = start;
    e.end = start.addSecs(30 * 60);
    e.isMeeting = true;
    return e;
}

QStringList idsOf(const std::vector<TaskWithProject>& rows) {
    QStringList out;
    for (const auto& r : rows)
        out << r.task.id;
    return out;
}

template <typename T> QStringList idsOfItems(const std::vector<T>& items) {
    QStringList out;
    for (const auto& i : items)
        out << i.task.task.id;
    return out;
}

class MorningBriefingTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};
    // Tuesday 10 March 2026.
    QDateTime today_ = local(2026, 3, 10);

    MorningBriefingInput input() const {
        MorningBriefingInput in;
        in.today = today_;
        return in;
    }
};

} // namespace

TEST_F(MorningBriefingTest, DeadlineRiskComparesLocalCalendarDays) {
    // Built inside each case's zone, so the dates are written as wall-clock values there.
    const auto at = [](int m, int d, int h = 0, int min = 0) { return local(2026, m, d, h, min); };
    struct Raw {
        const char* name;
        const char* zone;
        int todayDay;
        std::optional<std::pair<int, int>> scheduled;      // month, day
        std::optional<std::tuple<int, int, int, int>> due; // month, day, hour, minute
        std::optional<DeadlineRisk> risk;
    };
    const Raw cases[] = {
        {"no due date", "America/New_York", 10, std::pair(3, 9), std::nullopt, std::nullopt},
        {"due yesterday", "America/New_York", 10, std::nullopt, std::tuple(3, 9, 0, 0),
         DeadlineRisk::overdue},
        {"due today", "America/New_York", 10, std::nullopt, std::tuple(3, 10, 0, 0), DeadlineRisk::dueToday},
        // 03:30 on Wednesday in UTC: still today where the user is.
        {"due late tonight", "America/New_York", 10, std::nullopt, std::tuple(3, 10, 23, 30),
         DeadlineRisk::dueToday},
        {"scheduled after due", "America/New_York", 10, std::pair(3, 23), std::tuple(3, 20, 0, 0),
         DeadlineRisk::scheduledAfterDue},
        {"scheduled before due", "America/New_York", 10, std::pair(3, 19), std::tuple(3, 20, 0, 0),
         std::nullopt},
        {"scheduled on the due day", "America/New_York", 10, std::pair(3, 20), std::tuple(3, 20, 0, 0),
         std::nullopt},
        {"due later, unscheduled", "America/New_York", 10, std::nullopt, std::tuple(3, 20, 0, 0),
         std::nullopt},
        // Havana's Sunday 8 March starts at 01:00: that day is still overdue on Monday, and due today on it.
        {"due on the skipped midnight's day", "America/Havana", 9, std::nullopt, std::tuple(3, 8, 1, 0),
         DeadlineRisk::overdue},
        {"due today where midnight was skipped", "America/Havana", 8, std::nullopt, std::tuple(3, 8, 1, 0),
         DeadlineRisk::dueToday},
        {"due the evening before the change", "America/Havana", 8, std::nullopt, std::tuple(3, 7, 23, 30),
         DeadlineRisk::overdue},
    };
    for (const Raw& c : cases) {
        test::ScopedTimeZone zone(c.zone);
        Dates dates;
        if (c.scheduled) dates.scheduled = at(c.scheduled->first, c.scheduled->second);
        if (c.due) {
            const auto [m, d, h, min] = *c.due;
            dates.due = at(m, d, h, min);
        }
        const QDateTime today = QDate(2026, 3, c.todayDay).startOfDay(Qt::LocalTime);
        EXPECT_EQ(deadlineRiskOf(taskRow(QStringLiteral("t"), dates).task, today), c.risk) << c.name;
    }
}

TEST_F(MorningBriefingTest, MeetingsAloneMakeABriefingAndAgentWorkAloneDoesNot) {
    auto in = input();
    in.events = {meeting(QStringLiteral("Standup"), local(2026, 3, 10, 9))};
    EXPECT_FALSE(buildMorningBriefing(in).isEmpty());

    in = input();
    in.waiting = {
        waitingRow(QStringLiteral("a"), WaitingOnKind::agent, QStringLiteral("Claude"), std::nullopt)};
    const MorningBriefing briefing = buildMorningBriefing(in);
    EXPECT_EQ(briefing.agentWork.size(), 1u);
    EXPECT_TRUE(briefing.isEmpty());
    EXPECT_EQ(briefing.day, today_);
}

TEST_F(MorningBriefingTest, EachTaskIsListedInOneSectionOnly) {
    auto in = input();
    const auto carried = taskRow(QStringLiteral("carried"), {local(2026, 3, 6), local(2026, 3, 8)});
    const auto carriedDone = taskRow(QStringLiteral("carried-done"), {local(2026, 3, 6)}, TaskStatus::done);
    const auto planned = taskRow(QStringLiteral("planned"), {local(2026, 3, 10), local(2026, 3, 9)});
    const auto plannedWaiting =
        taskRow(QStringLiteral("planned-waiting"), {local(2026, 3, 10)}, TaskStatus::waiting);
    const auto late = taskRow(QStringLiteral("late"), {local(2026, 3, 23), local(2026, 3, 20)});
    const auto overdue = taskRow(QStringLiteral("overdue"), {std::nullopt, local(2026, 3, 2)});
    const auto dueToday = taskRow(QStringLiteral("due-today"), {std::nullopt, local(2026, 3, 10, 17)});
    const auto calm = taskRow(QStringLiteral("calm"), {local(2026, 3, 12), local(2026, 3, 20)});
    in.earlierScheduled = {carried, carriedDone};
    in.todayScheduled = {planned, plannedWaiting};
    // Soonest due first, as the live list gives them; the carried and planned ones come along.
    in.openDated = {overdue, carried, planned, dueToday, calm, late};
    const MorningBriefing briefing = buildMorningBriefing(in);

    EXPECT_EQ(idsOf(briefing.carriedOver), QStringList({"carried"}));
    EXPECT_EQ(idsOf(briefing.planned), QStringList({"planned"}));
    EXPECT_EQ(idsOfItems(briefing.deadlines), QStringList({"overdue", "due-today", "late"}));
    ASSERT_EQ(briefing.deadlines.size(), 3u);
    EXPECT_EQ(briefing.deadlines[0].risk, DeadlineRisk::overdue);
    EXPECT_EQ(briefing.deadlines[1].risk, DeadlineRisk::dueToday);
    EXPECT_EQ(briefing.deadlines[2].risk, DeadlineRisk::scheduledAfterDue);
}

TEST_F(MorningBriefingTest, DeadlinesAreSortedByDueDateWhateverTheInputOrder) {
    auto in = input();
    in.openDated = {taskRow(QStringLiteral("today"), {std::nullopt, local(2026, 3, 10)}),
                    taskRow(QStringLiteral("week-ago"), {std::nullopt, local(2026, 3, 3)})};
    EXPECT_EQ(idsOfItems(buildMorningBriefing(in).deadlines), QStringList({"week-ago", "today"}));
}

TEST_F(MorningBriefingTest, OnlyTimedStandardMeetingsTheUserMayAttendAreListedByStart) {
    auto in = input();
    const auto with = [](CalEvent e, const std::function<void(CalEvent&)>& change) {
        change(e);
        return e;
    };
    const auto at = [](int h, int min = 0) { return local(2026, 3, 10, h, min); };
    in.events = {
        with(meeting("tentative", at(11)),
             [](CalEvent& e) { e.responseStatus = CalendarResponseStatus::tentative; }),
        meeting("early", at(8, 30)),
        with(meeting("declined", at(9)),
             [](CalEvent& e) { e.responseStatus = CalendarResponseStatus::declined; }),
        with(meeting("not attending", at(10)),
             [](CalEvent& e) {
                 e.attendance = AttendanceTarget{"m", e.start, false, AttendanceIntent::notAttended};
             }),
        with(meeting("attending", at(12)),
             [](CalEvent& e) {
                 e.attendance = AttendanceTarget{"m", e.start, true, AttendanceIntent::planned};
             }),
        with(meeting("all day", at(0)), [](CalEvent& e) { e.isAllDay = true; }),
        with(meeting("tracked work", at(13)), [](CalEvent& e) { e.isMeeting = false; }),
        with(meeting("out of office", at(14)),
             [](CalEvent& e) { e.eventType = MeetingEventType::outOfOffice; }),
        with(meeting("focus", at(15)), [](CalEvent& e) { e.eventType = MeetingEventType::focusTime; }),
    };
    QStringList titles;
    for (const auto& e : buildMorningBriefing(in).meetings)
        titles << e.title;
    EXPECT_EQ(titles, QStringList({"early", "tentative", "attending"}));
}

TEST_F(MorningBriefingTest, FollowUpsAreDueOnCalendarDaysAndAgentWorkIsNamed) {
    struct Case {
        const char* zone;
        int today;
        int followUp; // day of March
        std::optional<int> daysLate;
    };
    // Havana's 7 to 9 March holds only 47 hours, but two calendar days.
    const Case cases[] = {
        {"America/New_York", 10, 7, 3},  {"America/New_York", 10, 9, 1},
        {"America/New_York", 10, 10, 0}, {"America/New_York", 10, 11, std::nullopt},
        {"America/Havana", 9, 7, 2},     {"America/Havana", 8, 8, 0},
        {"America/Havana", 9, 8, 1},
    };
    for (const Case& c : cases) {
        test::ScopedTimeZone zone(c.zone);
        MorningBriefingInput in;
        in.today = QDate(2026, 3, c.today).startOfDay(Qt::LocalTime);
        in.waiting = {waitingRow(QStringLiteral("w"), WaitingOnKind::person, QStringLiteral("Dana"),
                                 QDate(2026, 3, c.followUp).startOfDay(Qt::LocalTime))};
        const MorningBriefing briefing = buildMorningBriefing(in);
        const std::string name = std::string(c.zone) + " follow-up on " + std::to_string(c.followUp);
        if (!c.daysLate) {
            EXPECT_TRUE(briefing.followUps.empty()) << name;
            continue;
        }
        ASSERT_EQ(briefing.followUps.size(), 1u) << name;
        EXPECT_EQ(briefing.followUps[0].daysLate, *c.daysLate) << name;
        EXPECT_EQ(briefing.followUps[0].waitingOn, QStringLiteral("Dana")) << name;
    }

    auto in = input();
    AgentRun run;
    run.taskId = QStringLiteral("with-run");
    run.agent = QStringLiteral("Codex");
    run.progress = QStringLiteral("Tests pass");
    AgentRun quiet;
    quiet.taskId = QStringLiteral("quiet-run");
    quiet.agent = QStringLiteral("Claude");
    in.openAgentRuns = {{run.taskId, run}, {quiet.taskId, quiet}};
    in.waiting = {
        waitingRow(QStringLiteral("with-run"), WaitingOnKind::agent, QStringLiteral("Old name"),
                   std::nullopt),
        waitingRow(QStringLiteral("quiet-run"), WaitingOnKind::agent, std::nullopt, std::nullopt),
        waitingRow(QStringLiteral("no-run"), WaitingOnKind::agent, QStringLiteral("Cursor"), std::nullopt),
        waitingRow(QStringLiteral("nameless"), WaitingOnKind::agent, std::nullopt, local(2026, 3, 1)),
        waitingRow(QStringLiteral("anyone"), WaitingOnKind::team, std::nullopt, local(2026, 3, 10)),
        waitingRow(QStringLiteral("no-date"), WaitingOnKind::person, QStringLiteral("Ann"), std::nullopt),
    };
    const MorningBriefing briefing = buildMorningBriefing(in);
    ASSERT_EQ(briefing.agentWork.size(), 4u);
    const std::vector<std::pair<QString, std::optional<QString>>> expected = {
        {"Codex", QStringLiteral("Tests pass")},
        {"Claude", std::nullopt},
        {"Cursor", std::nullopt},
        {"Agent", std::nullopt}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(briefing.agentWork[i].agentName, expected[i].first) << i;
        EXPECT_EQ(briefing.agentWork[i].progress, expected[i].second) << i;
    }
    // An agent's follow-up date does not make it a follow-up; one without a name waits on "someone".
    ASSERT_EQ(briefing.followUps.size(), 1u);
    EXPECT_EQ(briefing.followUps[0].task.task.id, QStringLiteral("anyone"));
    EXPECT_EQ(briefing.followUps[0].waitingOn, QStringLiteral("someone"));
}
