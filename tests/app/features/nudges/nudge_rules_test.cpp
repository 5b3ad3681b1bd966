// Which nudges are due for a snapshot, and how the snapshot and today's standups are put together. Day
// and hour rules run in Berlin (daylight saving) and Havana (whose clocks jump at midnight).
#include "app/core/meetings/attendance.h"
#include "app/features/nudges/nudge_providers.h"
#include "app/features/nudges/nudge_rules.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

// Tuesday 4 March 2025.
QDateTime tuesday(int hour, int minute = 0, int second = 0) {
    return QDateTime(QDate(2025, 3, 4), QTime(hour, minute, second));
}

QString describe(const Nudge& nudge) {
    return nudgeKindName(nudge.kind) + QStringLiteral(": ") + nudge.title + QStringLiteral(" / ") +
           nudge.body;
}

QStringList describeAll(const std::vector<Nudge>& nudges) {
    QStringList lines;
    for (const Nudge& nudge : nudges)
        lines << describe(nudge);
    return lines;
}

NudgePreferences allOn() {
    return {false, true, true, true, true, 30min};
}

NudgeSnapshot snapshotAt(const QDateTime& now, NudgePreferences preferences = allOn()) {
    NudgeSnapshot snapshot;
    snapshot.now = now;
    snapshot.preferences = preferences;
    return snapshot;
}

// "Write report", estimated at 30 minutes, with `tracked` in all at `now`: half finished, half running.
RunningTaskSnapshot writeReport(const QDateTime& now, std::chrono::seconds tracked,
                                std::optional<qint64> estimate = 30,
                                const QString& id = QStringLiteral("t1")) {
    const auto before = tracked / 2;
    return {id, QStringLiteral("Write report"), estimate, before, now.addSecs(-(tracked - before).count())};
}

const QString eod = QStringLiteral("endOfDay: Time to wrap up / Look back over the day in Work Day Replay.");
const QString clockIn = QStringLiteral("clockIn: No work session yet / Business hours started at 8 AM. Start "
                                       "your work session when you begin.");

class NudgeRules : public ::testing::Test {
protected:
    test::ScopedTimeZone zone{"Europe/Berlin"};
};

} // namespace

TEST_F(NudgeRules, DueNudgesFollowEachRuleAndKeepTheirOrder) {
    struct Case {
        const char* name;
        NudgeSnapshot snapshot;
        std::function<void(NudgeSnapshot&)> adjust;
        QStringList expected;
    };
    const auto over = [](std::chrono::seconds tracked, std::optional<qint64> estimate = 30) {
        return [tracked, estimate](NudgeSnapshot& s) {
            s.hasWorkSessionToday = true;
            s.runningTask = writeReport(s.now, tracked, estimate);
        };
    };
    const auto standupAt930 = [](NudgeSnapshot& s) {
        s.hasWorkSessionToday = true;
        s.standups = {{QStringLiteral("uid:sync@1"), QStringLiteral("Daily sync standup"), tuesday(9, 30)}};
    };
    const auto session = [](NudgeSnapshot& s) { s.hasWorkSessionToday = true; };
    const auto hours = [](int start, int end, std::chrono::minutes delay = 30min) {
        return [start, end, delay](NudgeSnapshot& s) {
            s.businessDayStartHour = start;
            s.businessDayEndHour = end;
            s.preferences.clockInDelay = delay;
        };
    };
    const NudgePreferences quiet{true, true, true, true, true, 0min};
    const Case cases[] = {
        {"quiet with every switch on",
         snapshotAt(tuesday(17, 10), quiet),
         [](NudgeSnapshot& s) {
             s.hasWorkSessionToday = true;
             s.runningTask = writeReport(s.now, 3h);
             s.standups = {{QStringLiteral("k"), QStringLiteral("Standup"), tuesday(17, 15)}};
         },
         {}},
        {"44:59 on a 30-minute estimate", snapshotAt(tuesday(10)), over(44min + 59s), {}},
        {"45:00 on a 30-minute estimate",
         snapshotAt(tuesday(10)),
         over(45min),
         {"overEstimate: Over estimate / 15m past estimate on Write report"}},
        {"2:30:00 tracked",
         snapshotAt(tuesday(10)),
         over(150min),
         {"overEstimate: Over estimate / 2h past estimate on Write report"}},
        {"1:35:00 tracked",
         snapshotAt(tuesday(10)),
         over(95min),
         {"overEstimate: Over estimate / 1h 5m past estimate on Write report"}},
        {"an estimate of 0", snapshotAt(tuesday(10)), over(5h, 0), {}},
        {"no estimate", snapshotAt(tuesday(10)), over(5h, std::nullopt), {}},
        {"over-estimate switched off",
         snapshotAt(tuesday(10), {false, false, true, true, true, 30min}),
         over(5h),
         {}},
        {"9:19:59 before a 9:30 standup", snapshotAt(tuesday(9, 19, 59)), standupAt930, {}},
        {"9:20:00 before a 9:30 standup",
         snapshotAt(tuesday(9, 20)),
         standupAt930,
         {"preStandup: Daily sync standup in 10m / Here's your standup draft."}},
        {"9:29:59 before a 9:30 standup",
         snapshotAt(tuesday(9, 29, 59)),
         standupAt930,
         {"preStandup: Daily sync standup in 1m / Here's your standup draft."}},
        {"9:30:00, the standup's start", snapshotAt(tuesday(9, 30)), standupAt930, {}},
        {"every kind at once: estimate, both standups in list order, then end of day",
         snapshotAt(tuesday(17, 2)),
         [](NudgeSnapshot& s) {
             s.hasWorkSessionToday = true;
             s.runningTask = writeReport(s.now, 1h);
             s.standups = {{QStringLiteral("b"), QStringLiteral("B standup"), tuesday(17, 8)},
                           {QStringLiteral("a"), QStringLiteral("A standup"), tuesday(17, 5)}};
         },
         {"overEstimate: Over estimate / 30m past estimate on Write report",
          "preStandup: B standup in 6m / Here's your standup draft.",
          "preStandup: A standup in 3m / Here's your standup draft.", eod}},
        {"a standup before the clock-in nudge",
         snapshotAt(tuesday(9, 25)),
         [](NudgeSnapshot& s) {
             s.standups = {{QStringLiteral("k"), QStringLiteral("Standup"), tuesday(9, 30)}};
         },
         {"preStandup: Standup in 5m / Here's your standup draft.", clockIn}},
        {"end of day at 16:59:59", snapshotAt(tuesday(16, 59, 59)), session, {}},
        {"end of day at 17:00", snapshotAt(tuesday(17)), session, {eod}},
        {"end of day at 17:59:59", snapshotAt(tuesday(17, 59, 59)), session, {eod}},
        {"end of day at 18:00", snapshotAt(tuesday(18)), session, {}},
        {"end of day without a session", snapshotAt(tuesday(17, 30)), nullptr, {}},
        {"end of day on a Saturday with a session", snapshotAt(tuesday(17, 30).addDays(4)), session, {eod}},
        {"end of day on the Sunday the clocks go forward",
         snapshotAt(QDateTime(QDate(2025, 3, 30), QTime(17, 0))),
         session,
         {eod}},
        {"clock-in at 8:29:59", snapshotAt(tuesday(8, 29, 59)), hours(8, 17), {}},
        {"clock-in at 8:30", snapshotAt(tuesday(8, 30)), hours(8, 17), {clockIn}},
        {"clock-in at 16:59:59", snapshotAt(tuesday(16, 59, 59)), hours(8, 17), {clockIn}},
        {"clock-in at 17:00", snapshotAt(tuesday(17)), hours(8, 17), {}},
        {"clock-in on a Saturday", snapshotAt(tuesday(10).addDays(4)), hours(8, 17), {}},
        {"clock-in on a Sunday", snapshotAt(tuesday(10).addDays(5)), hours(8, 17), {}},
        {"clock-in with a session", snapshotAt(tuesday(10)), session, {}},
        {"clock-in with no delay opens at the hour", snapshotAt(tuesday(8)), hours(8, 17, 0min), {clockIn}},
        {"clock-in from midnight",
         snapshotAt(tuesday(0, 5)),
         hours(0, 17, 0min),
         {"clockIn: No work session yet / Business hours started at 12 AM. Start your work session when you "
          "begin."}},
        {"clock-in from noon",
         snapshotAt(tuesday(12)),
         hours(12, 17, 0min),
         {"clockIn: No work session yet / Business hours started at 12 PM. Start your work session when you "
          "begin."}},
    };
    for (const Case& c : cases) {
        NudgeSnapshot snapshot = c.snapshot;
        if (c.adjust) c.adjust(snapshot);
        EXPECT_EQ(describeAll(dueNudges(snapshot)), c.expected) << c.name;
    }
}

TEST_F(NudgeRules, NudgesAreKeyedByTheirSubjectAndLeadToTheirTarget) {
    NudgeSnapshot snapshot = snapshotAt(tuesday(17, 25));
    snapshot.hasWorkSessionToday = true;
    snapshot.runningTask = writeReport(snapshot.now, 2h, 30, QStringLiteral("task-2"));
    snapshot.standups = {{QStringLiteral("uid:sync@1741105800"), QStringLiteral("Standup"), tuesday(17, 30)}};
    const std::vector<Nudge> due = dueNudges(snapshot);
    ASSERT_EQ(due.size(), 3u);
    const QDateTime today = QDate(2025, 3, 4).startOfDay();
    EXPECT_EQ(due[0].key, "task-2");
    EXPECT_EQ(due[0].target, NudgeTarget(TodayTarget{}));
    EXPECT_EQ(due[1].key, "uid:sync@1741105800");
    EXPECT_EQ(due[1].target, NudgeTarget(StandupDraftTarget{today}));
    EXPECT_EQ(due[2].key, "");
    EXPECT_EQ(due[2].target, NudgeTarget(DayReplayTarget{today}));
    for (const Nudge& nudge : due)
        EXPECT_EQ(nudge.day, today) << describe(nudge).toStdString();

    // Another task over its estimate the same day is a nudge of its own.
    snapshot.runningTask = writeReport(snapshot.now, 2h, 30, QStringLiteral("task-3"));
    EXPECT_EQ(dueNudges(snapshot)[0].key, "task-3");
}

TEST(NudgeRulesInHavana, HoursCountFromWhereTheDayBeginsWhenMidnightIsSkipped) {
    test::ScopedTimeZone zone{"America/Havana"};
    // On Sunday 9 March 2025 Havana's clocks jump from midnight to 1:00.
    const QDateTime dayStart = QDate(2025, 3, 9).startOfDay();
    ASSERT_EQ(dayStart.toString(u"HH:mm"), "01:00");
    NudgeSnapshot snapshot = snapshotAt(dayStart.addSecs(30 * 60));
    snapshot.hasWorkSessionToday = true;
    snapshot.businessDayEndHour = 0;
    const std::vector<Nudge> due = dueNudges(snapshot);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].kind, NudgeKind::endOfDay);
    EXPECT_EQ(due[0].day, dayStart);
    // The day before is a Saturday that ends at midnight.
    snapshot.now = QDateTime(QDate(2025, 3, 8), QTime(23, 59, 59));
    snapshot.businessDayEndHour = 23;
    ASSERT_EQ(dueNudges(snapshot).size(), 1u);
    EXPECT_EQ(dueNudges(snapshot)[0].day, QDate(2025, 3, 8).startOfDay());
}

TEST(StandupTitles, AreWholeWords) {
    for (const char* title :
         {"Standup", "Team stand-up", "stand up", "Daily Scrum", "Weekly STANDUP (remote)"})
        EXPECT_TRUE(isStandupTitle(QString::fromUtf8(title))) << title;
    for (const char* title : {"Standups", "standupnotes", "daily  scrum", "Outstanding up", ""})
        EXPECT_FALSE(isStandupTitle(QString::fromUtf8(title))) << title;
}

namespace {

MeetingWithProject meeting(const QString& id, const QString& title, int hour,
                           const std::function<void(Meeting&)>& adjust = {}) {
    Meeting m;
    m.id = id;
    m.title = title;
    m.startTime = tuesday(hour).toUTC();
    m.endTime = tuesday(hour).addSecs(15 * 60).toUTC();
    m.eventType = MeetingEventType::standard;
    if (adjust) adjust(m);
    return {m, std::nullopt, false};
}

QStringList titles(const std::vector<StandupMeeting>& standups) {
    QStringList list;
    for (const StandupMeeting& s : standups)
        list << s.title;
    return list;
}

} // namespace

TEST_F(NudgeRules, TodaysStandupsLeaveOutWhatTheUserWillNotJoin) {
    const auto onCalendar = [](const QString& calendar) {
        return [calendar](Meeting& m) {
            m.iCalUid = QStringLiteral("sync@example.com");
            m.calendarSubscriptionId = calendar;
        };
    };
    const auto series = meeting("series", "Daily Scrum", 11,
                                [](Meeting& m) { m.recurrence = QStringLiteral("RRULE:FREQ=DAILY"); });
    const auto skippedSeries = meeting("skipped", "Team stand-up", 12,
                                       [](Meeting& m) { m.recurrence = QStringLiteral("RRULE:FREQ=DAILY"); });
    const OccurrenceAttendanceMap answers{
        {attendanceOccurrenceKey("skipped", skippedSeries.meeting.startTime), AttendanceIntent::notAttended}};
    const std::vector<MeetingWithProject> standalone{
        meeting("late", "Standup", 10),
        meeting("declined", "Standup", 9,
                [](Meeting& m) { m.responseStatus = CalendarResponseStatus::declined; }),
        meeting("maybe", "Standup", 9,
                [](Meeting& m) { m.responseStatus = CalendarResponseStatus::tentative; }),
        meeting("all-day", "Standup", 0, [](Meeting& m) { m.isAllDay = true; }),
        meeting("focus", "Standup", 9, [](Meeting& m) { m.eventType = MeetingEventType::focusTime; }),
        meeting("away", "Standup", 9, [](Meeting& m) { m.eventType = MeetingEventType::outOfOffice; }),
        meeting("skip", "Standup", 9, [](Meeting& m) { m.attendanceIntent = AttendanceIntent::notAttended; }),
        meeting("review", "Design review", 9),
        meeting("copy-a", "Sync standup", 8, onCalendar("work")),
        meeting("copy-b", "Sync standup", 8, onCalendar("team")),
    };
    const std::vector<StandupMeeting> standups =
        standupMeetingsFrom(standalone, {series, skippedSeries}, answers);
    EXPECT_EQ(titles(standups), (QStringList{"Standup", "Sync standup", "Daily Scrum"}))
        << "kept in the order they came, one per meeting";
    ASSERT_EQ(standups.size(), 3u);
    EXPECT_EQ(standups[1].key, "uid:sync@example.com@" + QString::number(tuesday(8).toSecsSinceEpoch()));
    EXPECT_EQ(standups[1].start, tuesday(8));
}

namespace {

// The reads behind a snapshot, counting the running task's queries.
class CountingReads final : public NudgeReads {
public:
    std::optional<Setting> row;
    bool session = false;
    std::optional<TimeEntry> entry;
    std::optional<Task> storedTask;
    qint64 tracked = 0;
    mutable int sessionQueries = 0;
    mutable int taskQueries = 0;

    std::optional<Setting> settings() const override { return row; }
    QCoro::Task<bool> hasWorkSession(QDateTime) const override {
        ++sessionQueries;
        co_return session;
    }
    QCoro::Task<std::optional<TimeEntry>> runningEntry() const override {
        ++taskQueries;
        co_return entry;
    }
    QCoro::Task<std::optional<Task>> task(QString) const override {
        ++taskQueries;
        co_return storedTask;
    }
    QCoro::Task<qint64> trackedSeconds(QString) const override {
        ++taskQueries;
        co_return tracked;
    }
};

} // namespace

TEST_F(NudgeRules, TheSnapshotReadsTheRunningTaskOnlyWhileItsNudgeIsOn) {
    auto reads = std::make_shared<CountingReads>();
    const QDateTime now = tuesday(10);
    EXPECT_FALSE(test::await(buildNudgeSnapshot(reads, now, {})).has_value()) << "no settings row yet";
    EXPECT_EQ(reads->sessionQueries + reads->taskQueries, 0);

    Setting row;
    row.nudgePreStandupEnabled = true;
    row.nudgeClockInDelayMinutes = 45;
    row.businessDayStartHour = 9;
    row.businessDayEndHour = 18;
    reads->row = row;
    reads->session = true;
    TimeEntry entry;
    entry.taskId = QStringLiteral("t1");
    entry.startedAt = tuesday(9, 40);
    reads->entry = entry;
    Task task;
    task.id = QStringLiteral("t1");
    task.title = QStringLiteral("Write report");
    task.estimatedDuration = 30;
    reads->storedTask = task;
    reads->tracked = 600;
    const std::vector<StandupMeeting> standups{{"k", "Standup", tuesday(10, 5)}};

    std::optional<NudgeSnapshot> snapshot = test::await(buildNudgeSnapshot(reads, now, standups));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(reads->taskQueries, 0);
    EXPECT_FALSE(snapshot->runningTask);
    EXPECT_TRUE(snapshot->hasWorkSessionToday);
    EXPECT_EQ(snapshot->preferences, (NudgePreferences{false, false, true, false, false, 45min}));
    EXPECT_EQ(snapshot->businessDayStartHour, 9);
    EXPECT_EQ(snapshot->businessDayEndHour, 18);
    EXPECT_EQ(snapshot->standups, standups);

    row.nudgeOverEstimateEnabled = true;
    reads->row = row;
    snapshot = test::await(buildNudgeSnapshot(reads, now, standups));
    ASSERT_TRUE(snapshot && snapshot->runningTask);
    EXPECT_EQ(*snapshot->runningTask,
              (RunningTaskSnapshot{"t1", "Write report", 30, std::chrono::seconds(600), tuesday(9, 40)}));
    EXPECT_EQ(snapshot->runningTask->trackedAt(now), 30min);

    // A timer on no task times nothing to nudge about.
    entry.taskId.reset();
    reads->entry = entry;
    EXPECT_FALSE(test::await(buildNudgeSnapshot(reads, now, standups))->runningTask);
}
