// The report and replay providers over a database: what they read, what they share, when they rebuild.
#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/report/day_replay_providers.h"
#include "app/core/report/report_providers.h"
#include "app/core/time/local_day.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::local;

namespace {

// The clock stands at Tuesday 4 March 2025, 10:00 in New York.
class ReportProvidersTest : public test::ScheduleDataTest {
protected:
    const DateRange week_ = DateRange::week(local(2025, 3, 2)); // Sunday 2 to Saturday 8 March

    template <typename P> Subscription keep(const P& provider) {
        return c().listen(provider, [](const auto&) {});
    }

    QString addProject(const QString& name, const QString& color) {
        auto p = ProjectsCompanion::insert(name);
        const QString id = genId();
        p.id = id;
        p.color = color;
        write([&](SqlConnection& conn) { conn.insert(db().projects(), p); });
        return id;
    }

    void addProjectEntry(const QString& projectId, const QDateTime& start,
                         const std::optional<QDateTime>& end) {
        auto e = TimeEntriesCompanion::insert(start.toUTC());
        e.id = genId();
        e.projectId = projectId;
        if (end) {
            e.endedAt = end->toUTC();
            e.durationSeconds = start.secsTo(*end);
        }
        write([&](SqlConnection& conn) { conn.insert(db().timeEntries(), e); });
    }

    void addSession(const QDateTime& start, const QDateTime& end) {
        auto s = WorkSessionsCompanion::insert(localDayOf(start).toUTC(), start.toUTC());
        s.id = genId();
        s.endedAt = end.toUTC();
        write([&](SqlConnection& conn) { conn.insert(db().workSessions(), s); });
    }

    static std::vector<std::pair<QString, std::chrono::seconds>>
    totals(const std::vector<ProjectTime>& rows) {
        std::vector<std::pair<QString, std::chrono::seconds>> out;
        for (const auto& r : rows)
            out.emplace_back(r.name, r.total());
        return out;
    }
    using Totals = std::vector<std::pair<QString, std::chrono::seconds>>;
};

} // namespace

TEST_F(ReportProvidersTest, TheReportReadsTheWeeksEntriesSessionsAndMeetings) {
    const QString platform = addProject(QStringLiteral("Platform"), QStringLiteral("#336699"));
    const QString docs = addProject(QStringLiteral("Docs"), QStringLiteral("#996633"));
    addProjectEntry(platform, local(2025, 3, 3, 9), local(2025, 3, 3, 11));
    addProjectEntry(docs, local(2025, 3, 4, 9), local(2025, 3, 4, 9, 30));
    addProjectEntry(docs, local(2025, 3, 1, 9), local(2025, 3, 1, 10)); // the week before
    addSession(local(2025, 3, 3, 8, 55), local(2025, 3, 3, 17, 5));
    addMeeting(QStringLiteral("Review"), local(2025, 3, 5, 14), local(2025, 3, 5, 15),
               [&](MeetingsCompanion& m) { m.projectId = docs; });
    // A daily series of three half-hour occurrences, one cancelled by an exception row.
    const QString series = addMeeting(QStringLiteral("Standup"), local(2025, 3, 3, 9, 30),
                                      local(2025, 3, 3, 10), [&](MeetingsCompanion& m) {
                                          m.projectId = platform;
                                          m.recurrence = QStringLiteral("RRULE:FREQ=DAILY;COUNT=3");
                                          m.iCalUid = QStringLiteral("standup@example.com");
                                      });
    addMeeting(QStringLiteral("Standup"), local(2025, 3, 4, 9, 30), local(2025, 3, 4, 10),
               [&](MeetingsCompanion& m) {
                   m.recurringMeetingId = series;
                   m.originalStartTime = local(2025, 3, 4, 9, 30).toUTC();
                   m.isCancelled = true;
                   m.iCalUid = QStringLiteral("standup@example.com");
               });

    auto report = keep(weeklyReportProvider(week_));
    settle();
    const WeeklyReport& value = c().read(weeklyReportProvider(week_));
    EXPECT_EQ(totals(value.projects),
              (Totals{{QStringLiteral("Platform"), 2h + 1h}, {QStringLiteral("Docs"), 30min + 1h}}));
    EXPECT_EQ(value.projects[0].meetingTime, 1h);
    EXPECT_EQ(value.projects[0].color, std::optional<QString>("#336699"));
    EXPECT_EQ(value.days[1].workingTime, std::optional(8h + 15min));
    EXPECT_EQ(value.workingTime, 8h + 15min);
    EXPECT_EQ(value.uncovered(), 8h + 15min - 4h - 30min);
    EXPECT_FALSE(value.timerRunning);
}

TEST_F(ReportProvidersTest, ATimeEntryWriteGivesOneNewReportAndTheReplayFollows) {
    const QString platform = addProject(QStringLiteral("Platform"), QStringLiteral("#336699"));
    addProjectEntry(platform, local(2025, 3, 3, 9), local(2025, 3, 3, 10));
    int reports = 0;
    auto report = c().listen(weeklyReportProvider(week_), [&](const WeeklyReport&) { ++reports; });
    std::vector<DayReplay> replays;
    auto replay = c().listen(dayReplayProvider(local(2025, 3, 4)),
                             [&](const DayReplay& r) { replays.push_back(r); }, {.fireImmediately = true});
    settle();
    ASSERT_FALSE(replays.empty());
    EXPECT_TRUE(replays.back().projects.empty());
    reports = 0;
    replays.clear();

    addProjectEntry(platform, local(2025, 3, 4, 8), local(2025, 3, 4, 9, 30));
    settle();
    EXPECT_EQ(reports, 1);
    ASSERT_EQ(replays.size(), 1u);
    EXPECT_EQ(totals(replays.back().projects), (Totals{{QStringLiteral("Platform"), 90min}}));
    EXPECT_EQ(c().read(weeklyReportProvider(week_)).recordedTime, 2h + 30min);

    // A running timer is one more report, and the replay's rows stay as they were.
    addProjectEntry(platform, local(2025, 3, 4, 9, 45), std::nullopt);
    settle();
    EXPECT_EQ(reports, 2);
    EXPECT_TRUE(c().read(weeklyReportProvider(week_)).timerRunning);
    EXPECT_EQ(replays.size(), 1u);
}

TEST_F(ReportProvidersTest, TheDaysOfAWeekShareOneReport) {
    std::vector<DateRange> builds;
    makeContainer({weeklyReportProvider.overrideWith([&builds](Ref&, const DateRange& range) {
        builds.push_back(range);
        WeeklyReport report = buildWeeklyReport(range.start, {}, {}, {}, {}, {}, {});
        report.days[2].projects = {{std::nullopt, QStringLiteral("Unassigned"), std::nullopt, 60s, 0s}};
        report.days[2].workingTime = 15min;
        return report;
    })});
    auto monday = keep(dayReplayProvider(local(2025, 3, 3)));
    auto tuesday = keep(dayReplayProvider(local(2025, 3, 4)));
    auto saturday = keep(dayReplayProvider(local(2025, 3, 8)));
    settle();
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0], week_);
    EXPECT_TRUE(c().read(dayReplayProvider(local(2025, 3, 3))).projects.empty());
    EXPECT_EQ(c().read(dayReplayProvider(local(2025, 3, 4))).workingTime, 15min);
    EXPECT_EQ(c().read(dayReplayProvider(local(2025, 3, 4))).projectCount(), 0);
    EXPECT_EQ(c().read(dayReplayProvider(local(2025, 3, 4))).projects.size(), 1u);

    auto nextWeek = keep(dayReplayProvider(local(2025, 3, 9)));
    settle();
    ASSERT_EQ(builds.size(), 2u);
    EXPECT_EQ(builds[1], DateRange::week(local(2025, 3, 9)));
}

TEST_F(ReportProvidersTest, ReconciliationSwitchedOffIsEmptyAndReadsNothing) {
    for (const bool on : {false, true}) {
        makeContainer({isAiFeatureEnabledProvider.overrideWith([on](Ref&, const AiFeature&) { return on; })});
        auto report = keep(weeklyReportProvider(week_));
        settle();
        EXPECT_EQ(c().read(weekAttendanceReconciliationProvider(week_)), WeekAttendanceReconciliation{})
            << on;
        EXPECT_EQ(c().exists(reconciliationRecordingsProvider(week_)), on);
        EXPECT_EQ(c().exists(reconciliationNotesProvider(week_)), on);
        EXPECT_TRUE(c().exists(reportMeetingsProvider(week_))); // the report itself reads the meetings
    }
}
