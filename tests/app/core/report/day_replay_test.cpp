// The day replay computation: which meetings a day lists, notes, tasks and agent work.
#include "app/core/report/day_replay.h"
#include "app/core/time/local_day.h"
#include "tests/app/core/report/report_rows.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::local;
using test::meetingWith;
using test::namedProject;

namespace {

class DayReplayTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};

    static DayReplay replayOf(const QDateTime& day, const std::vector<MeetingWithProject>& meetings,
                              const OccurrenceAttendanceMap& inferred = {}) {
        return buildDayReplay({}, day, inferred, meetings, {}, {}, {}, {}, {}, {}, 0s);
    }
};

std::vector<QString> titles(const std::vector<MeetingReplayItem>& items) {
    std::vector<QString> out;
    for (const auto& i : items)
        out.push_back(i.title);
    return out;
}

AgentRunWithTask run(const QString& title, const QDateTime& start, const std::optional<QDateTime>& end,
                     std::optional<qint64> runtime) {
    AgentRunWithTask r;
    r.task.title = title;
    r.run.agent = QStringLiteral("Claude");
    r.run.startedAt = start.toUTC();
    if (end) r.run.endedAt = end->toUTC();
    r.run.runtimeSeconds = runtime;
    r.run.progress = QStringLiteral("halfway");
    return r;
}

} // namespace

TEST_F(DayReplayTest, ListsTheMeetingsThatCountThatDay) {
    const Project p = namedProject(QStringLiteral("p"), "Platform", "#336699");
    auto late =
        meetingWith(QStringLiteral("Late call"), local(2026, 3, 3, 23, 30), local(2026, 3, 4, 0, 30), p);
    auto standup = meetingWith(QStringLiteral("Standup"), local(2026, 3, 3, 9), local(2026, 3, 3, 9, 15));
    auto declined = meetingWith(QStringLiteral("Declined"), local(2026, 3, 3, 10), local(2026, 3, 3, 11));
    declined.meeting.responseStatus = CalendarResponseStatus::declined;
    auto away = meetingWith(QStringLiteral("Away"), local(2026, 3, 2, 12), local(2026, 3, 5));
    away.meeting.eventType = MeetingEventType::outOfOffice;
    auto cancelledAway = meetingWith(QStringLiteral("Cancelled away"), local(2026, 3, 3), local(2026, 3, 4));
    cancelledAway.meeting.eventType = MeetingEventType::outOfOffice;
    cancelledAway.meeting.isCancelled = true;
    auto optional = meetingWith(QStringLiteral("Optional"), local(2026, 3, 3, 14), local(2026, 3, 3, 15));
    optional.optionalAttendanceDefault = true;
    const OccurrenceAttendanceMap inferred{
        {attendanceOccurrenceKey(optional.meeting.id, optional.meeting.startTime),
         AttendanceIntent::attended}};
    const std::vector<MeetingWithProject> meetings{late, declined, away, cancelledAway, optional, standup};

    const DayReplay tuesday = replayOf(local(2026, 3, 3, 18), meetings, inferred);
    EXPECT_EQ(tuesday.day, local(2026, 3, 3));
    EXPECT_EQ(titles(tuesday.meetings), (std::vector<QString>{"Standup", "Optional", "Late call"}));
    EXPECT_EQ(tuesday.meetings[2].contribution, 30min);
    EXPECT_EQ(tuesday.meetings[2].projectName, std::optional<QString>("Platform"));
    EXPECT_EQ(tuesday.meetings[2].projectColor, std::optional<QString>("#336699"));
    EXPECT_EQ(tuesday.meetings[2].start, local(2026, 3, 3, 23, 30));
    EXPECT_FALSE(tuesday.meetings[0].attendanceInferred);
    EXPECT_TRUE(tuesday.meetings[1].attendanceInferred);
    EXPECT_EQ(titles(tuesday.outOfOffice), (std::vector<QString>{"Away"}));
    EXPECT_EQ(tuesday.outOfOffice[0].contribution, 0s);
    EXPECT_TRUE(tuesday.isOutOfOffice());

    const DayReplay wednesday = replayOf(local(2026, 3, 4), meetings, inferred);
    EXPECT_EQ(titles(wednesday.meetings), (std::vector<QString>{"Late call"}));
    EXPECT_EQ(wednesday.meetings[0].contribution, 30min);
    // Out of office alone leaves the day empty.
    const DayReplay thursday = replayOf(local(2026, 3, 5, 9), {away});
    EXPECT_FALSE(thursday.isOutOfOffice());
    EXPECT_TRUE(replayOf(local(2026, 3, 4), {away}).isEmpty());
}

TEST_F(DayReplayTest, TheDayOfTheFallChangeLastsUntilTheNextMidnight) {
    // 1 November 2026 lasts 25 hours in New York.
    const auto late =
        meetingWith(QStringLiteral("Late"), local(2026, 11, 1, 23, 30), local(2026, 11, 2, 0, 30));
    const DayReplay sunday = replayOf(local(2026, 11, 1), {late});
    ASSERT_EQ(sunday.meetings.size(), 1u);
    EXPECT_EQ(sunday.meetings[0].contribution, 30min);
    EXPECT_EQ(replayOf(local(2026, 11, 2), {late}).meetings[0].contribution, 30min);
}

TEST_F(DayReplayTest, AgentRunsAreFinishedOnlyOnTheDayTheyEnded) {
    const QDateTime day = local(2026, 3, 3);
    const DayReplay replay = buildDayReplay(
        {
            run("ended yesterday", local(2026, 3, 2, 9), local(2026, 3, 3).addSecs(-1), 600),
            run("still running", local(2026, 3, 3, 9), std::nullopt, 300),
            run("done today", local(2026, 3, 2, 22), local(2026, 3, 3, 10), 1200),
            run("done without a runtime", local(2026, 3, 3, 11), local(2026, 3, 3, 12), std::nullopt),
            run("ended tomorrow", local(2026, 3, 3, 22), local(2026, 3, 4), 900),
        },
        day, {}, {}, {}, {}, {}, {}, {}, {}, 0s);
    ASSERT_EQ(replay.agentWork.size(), 5u);
    const std::vector<std::pair<bool, std::optional<std::chrono::seconds>>> expected{{false, std::nullopt},
                                                                                     {false, std::nullopt},
                                                                                     {true, 1200s},
                                                                                     {true, std::nullopt},
                                                                                     {false, std::nullopt}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(replay.agentWork[i].finished, expected[i].first) << i;
        EXPECT_EQ(replay.agentWork[i].runtime, expected[i].second) << i;
    }
    EXPECT_EQ(replay.agentWork[2].taskTitle, QStringLiteral("done today"));
    EXPECT_EQ(replay.agentWork[2].agent, QStringLiteral("Claude"));
    EXPECT_EQ(replay.agentWork[2].progress, std::optional<QString>("halfway"));
    EXPECT_FALSE(replay.isEmpty());
}

TEST_F(DayReplayTest, NotesTasksAndTheDaysRowsPassThrough) {
    const QDateTime day = local(2026, 3, 3);
    Note created;
    created.id = QStringLiteral("n1");
    created.title = QStringLiteral("Fresh");
    created.createdAt = local(2026, 3, 3, 0, 0).toUTC();
    Note edited = created;
    edited.id = QStringLiteral("n2");
    edited.title = QStringLiteral("Older");
    edited.createdAt = local(2026, 3, 2, 23, 59).toUTC();
    TaskWithProject inbox;
    inbox.task.id = QStringLiteral("t1");
    inbox.task.title = QStringLiteral("Write");
    TaskWithProject filed = inbox;
    filed.task.id = QStringLiteral("t2");
    filed.project = namedProject(QStringLiteral("p"), "Platform", "#336699");
    const std::vector<ProjectTime> rows{
        {QStringLiteral("p"), QStringLiteral("Platform"), std::nullopt, 60s, 0s},
        {std::nullopt, QStringLiteral("Unassigned"), std::nullopt, 30s, 0s}};

    const DayReplay replay = buildDayReplay({}, day, {}, {}, {created, edited}, {}, rows, {filed}, {inbox},
                                            QStringLiteral("Shipped it"), 2h);
    ASSERT_EQ(replay.notes.size(), 2u);
    EXPECT_TRUE(replay.notes[0].isNew);
    EXPECT_FALSE(replay.notes[1].isNew);
    EXPECT_EQ(replay.completedTasks, (std::vector<TaskReplayItem>{{"t1", "Write", "Inbox", std::nullopt}}));
    EXPECT_EQ(replay.carriedTasks, (std::vector<TaskReplayItem>{{"t2", "Write", "Platform", "#336699"}}));
    EXPECT_EQ(replay.projects, rows);
    EXPECT_EQ(replay.projectCount(), 1);
    EXPECT_EQ(replay.workingTime, 2h);
    EXPECT_EQ(replay.whatMattered, QStringLiteral("Shipped it"));

    EXPECT_TRUE(buildDayReplay({}, day, {}, {}, {}, {}, {}, {}, {}, {}, 0s).isEmpty());
    EXPECT_FALSE(buildDayReplay({}, day, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("x"), 0s).isEmpty());
    EXPECT_FALSE(buildDayReplay({}, day, {}, {}, {}, {}, {}, {}, {}, {}, 15min).isEmpty());
}

TEST_F(DayReplayTest, RouteNamesTheLocalDate) {
    EXPECT_EQ(dayReplayRouteForDate(local(2025, 3, 7, 23, 59)), QStringLiteral("/replay/2025-03-07"));
    // A stored UTC instant names the local day it falls in.
    EXPECT_EQ(dayReplayRouteForDate(local(2025, 3, 7, 22).toUTC()), QStringLiteral("/replay/2025-03-07"));
}
