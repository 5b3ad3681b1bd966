// The weekly report computation: days, task and meeting time per project, clocked time, row order.
#include "app/core/report/weekly_report.h"
#include "app/core/time/local_day.h"
#include "tests/app/core/report/report_rows.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::entryRow;
using test::local;
using test::meetingWith;
using test::namedProject;
using test::sessionRow;

namespace {

const QString weeklyReportAlpha = QStringLiteral("alpha");
const QString weeklyReportBeta = QStringLiteral("beta");

class WeeklyReportTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};

    // The week of Sunday 1 March 2026; day 0 is the Sunday.
    static WeeklyReport build(const std::vector<TimeEntry>& entries,
                              const std::vector<WorkSession>& sessions = {},
                              const std::vector<MeetingWithProject>& meetings = {},
                              const std::vector<Project>& projects = {},
                              const OccurrenceAttendanceMap& inferred = {}) {
        return buildWeeklyReport(local(2026, 3, 4, 12), inferred, meetings, {}, projects, entries, sessions);
    }
};

// name: task seconds, meeting seconds
std::vector<std::tuple<QString, std::chrono::seconds, std::chrono::seconds>>
rowsOf(const std::vector<ProjectTime>& rows) {
    std::vector<std::tuple<QString, std::chrono::seconds, std::chrono::seconds>> out;
    for (const auto& r : rows)
        out.emplace_back(r.name, r.taskTime, r.meetingTime);
    return out;
}

using Rows = std::vector<std::tuple<QString, std::chrono::seconds, std::chrono::seconds>>;

} // namespace

TEST_F(WeeklyReportTest, AnEmptyWeekHasSevenEmptyDays) {
    const WeeklyReport report = build({});
    ASSERT_EQ(report.days.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(report.days[size_t(i)].date, local(2026, 3, 1 + i)) << i;
        EXPECT_TRUE(report.days[size_t(i)].projects.empty()) << i;
        EXPECT_FALSE(report.days[size_t(i)].workingTime) << i;
    }
    EXPECT_TRUE(report.isEmpty());
    EXPECT_EQ(report.uncovered(), 0s);
    EXPECT_EQ(report, build({}, {}, {}, {namedProject(weeklyReportAlpha, "Alpha")}));
}

TEST_F(WeeklyReportTest, ARunningTimerIsNotedButAddsNoTime) {
    const WeeklyReport report = build({entryRow(weeklyReportAlpha, local(2026, 3, 3, 9), std::nullopt)});
    EXPECT_TRUE(report.timerRunning);
    EXPECT_TRUE(report.projects.empty());
    EXPECT_EQ(report.recordedTime, 0s);
    EXPECT_FALSE(report.isEmpty());
    // One started after the week is another week's.
    EXPECT_FALSE(build({entryRow(weeklyReportAlpha, local(2026, 3, 8, 0, 1), std::nullopt)}).timerRunning);
}

TEST_F(WeeklyReportTest, OverlappingEntriesCountOncePerProject) {
    const auto nine = local(2026, 3, 3, 9), ten = local(2026, 3, 3, 10);
    const auto half = local(2026, 3, 3, 9, 30), halfTen = local(2026, 3, 3, 10, 30);
    const std::vector<Project> projects{namedProject(weeklyReportAlpha, "Alpha"),
                                        namedProject(weeklyReportBeta, "Beta")};

    const WeeklyReport one =
        build({entryRow(weeklyReportAlpha, nine, ten), entryRow(weeklyReportAlpha, half, halfTen)}, {}, {},
              projects);
    EXPECT_EQ(rowsOf(one.projects), (Rows{{"Alpha", 5400s, 0s}}));
    EXPECT_EQ(rowsOf(one.days[2].projects), (Rows{{"Alpha", 5400s, 0s}}));
    // Touching entries merge into one block.
    EXPECT_EQ(build({entryRow(weeklyReportAlpha, nine, ten), entryRow(weeklyReportAlpha, ten, halfTen)})
                  .recordedTime,
              5400s);

    const WeeklyReport two =
        build({entryRow(weeklyReportAlpha, nine, ten), entryRow(weeklyReportBeta, half, halfTen)}, {}, {},
              projects);
    EXPECT_EQ(rowsOf(two.projects), (Rows{{"Alpha", 3600s, 0s}, {"Beta", 3600s, 0s}}));
    EXPECT_EQ(two.recordedTime, 7200s);
}

TEST_F(WeeklyReportTest, AnEntryAcrossMidnightSplitsBetweenDays) {
    const WeeklyReport report =
        build({entryRow(weeklyReportAlpha, local(2026, 3, 3, 23), local(2026, 3, 4, 1))});
    EXPECT_EQ(report.days[2].taskTime(), 3600s);
    EXPECT_EQ(report.days[3].taskTime(), 3600s);
    EXPECT_EQ(report.recordedTime, 7200s);
    // Only the part inside the week counts.
    const WeeklyReport edge =
        build({entryRow(weeklyReportAlpha, local(2026, 2, 28, 23), local(2026, 3, 1, 0, 30)),
               entryRow(weeklyReportAlpha, local(2026, 3, 7, 23), local(2026, 3, 8, 1))});
    EXPECT_EQ(edge.days[0].taskTime(), 1800s);
    EXPECT_EQ(edge.days[6].taskTime(), 3600s);
    EXPECT_EQ(edge.recordedTime, 5400s);
    const auto pairs = edge.daysForProject(weeklyReportAlpha);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].first.date, local(2026, 3, 1));
    EXPECT_EQ(pairs[1].second.taskTime, 3600s);
}

TEST_F(WeeklyReportTest, ClockedTimeRoundsToTheQuarterHourPerDay) {
    const auto monday = local(2026, 3, 2, 9), tuesday = local(2026, 3, 3, 9);
    const WeeklyReport report = build({}, {
                                              sessionRow(monday, monday.addSecs(7 * 3600 + 7 * 60 + 29)),
                                              sessionRow(tuesday, tuesday.addSecs(7 * 3600 + 7 * 60 + 30)),
                                              // Still open since Wednesday evening.
                                              sessionRow(local(2026, 3, 4, 20), std::nullopt),
                                          });
    EXPECT_EQ(report.days[1].workingTime, std::optional(7h));
    EXPECT_EQ(report.days[1].firstStart, std::optional(monday));
    EXPECT_EQ(report.days[1].lastEnd, std::optional(monday.addSecs(7 * 3600 + 7 * 60 + 29)));
    EXPECT_EQ(report.days[2].workingTime, std::optional(7h + 15min));
    EXPECT_TRUE(report.days[3].inProgress);
    EXPECT_TRUE(report.days[3].hasSession);
    EXPECT_FALSE(report.days[3].workingTime);
    EXPECT_EQ(report.days[3].firstStart, std::optional(local(2026, 3, 4, 20)));
    EXPECT_FALSE(report.days[4].inProgress);
    EXPECT_FALSE(report.days[4].hasSession);
    EXPECT_EQ(report.workingTime, 14h + 15min);
    EXPECT_EQ(report.uncovered(), 14h + 15min);
    EXPECT_FALSE(report.isEmpty());
}

TEST_F(WeeklyReportTest, AFinishedSessionAcrossMidnightCountsInBothDays) {
    const WeeklyReport report = build({}, {sessionRow(local(2026, 3, 3, 22), local(2026, 3, 4, 2))});
    EXPECT_EQ(report.days[2].workingTime, std::optional(2h));
    EXPECT_EQ(report.days[2].lastEnd, std::optional(local(2026, 3, 4)));
    EXPECT_EQ(report.days[3].workingTime, std::optional(2h));
    EXPECT_EQ(report.days[3].firstStart, std::optional(local(2026, 3, 4)));
}

TEST_F(WeeklyReportTest, RowsComeLargestFirstAndUnassignedLast) {
    const auto at = [](int h) { return local(2026, 3, 3, h); };
    // Compared without case: "Alpha", "beta", "Gamma".
    const QString gamma = QStringLiteral("gamma");
    const std::vector<Project> projects{namedProject(weeklyReportAlpha, "Alpha", "#112233"),
                                        namedProject(weeklyReportBeta, "beta"), namedProject(gamma, "Gamma")};
    const Project gone = namedProject(QStringLiteral("gone"), "Old client", "#abcdef");
    const WeeklyReport report = build(
        {
            entryRow(std::nullopt, at(1), at(5)), // the largest
            entryRow(gamma, at(12), at(13)),
            entryRow(weeklyReportBeta, at(6), at(7)),
            entryRow(weeklyReportAlpha, at(7), at(8)),
            entryRow(QStringLiteral("nobody"), at(8), at(8).addSecs(60)),
        },
        {},
        // Its project row is missing from the projects list: the meeting's own copy names it.
        {meetingWith(QStringLiteral("m"), at(9), at(11), gone)}, projects);
    EXPECT_EQ(rowsOf(report.projects), (Rows{{"Old client", 0s, 7200s},
                                             {"Alpha", 3600s, 0s},
                                             {"beta", 3600s, 0s},
                                             {"Gamma", 3600s, 0s},
                                             {"Unknown project", 60s, 0s},
                                             {"Unassigned", 14400s, 0s}}));
    EXPECT_EQ(report.projects[0].color, std::optional<QString>("#abcdef"));
    EXPECT_EQ(report.projects[1].color, std::optional<QString>("#112233"));
    EXPECT_EQ(report.projects[4].color, std::nullopt);
    EXPECT_EQ(report.projects[5].projectId, std::nullopt);
    EXPECT_EQ(report.days[2].projects, report.projects);
    EXPECT_EQ(report.days[2].recordedTotal(), 9h + 60s);
}

TEST_F(WeeklyReportTest, MeetingsCountByTheContributionRuleWithTheInferredIntents) {
    const Project p = namedProject(weeklyReportAlpha, "Alpha");
    MeetingWithProject optional =
        meetingWith(QStringLiteral("o"), local(2026, 3, 5, 14), local(2026, 3, 5, 15), p);
    optional.optionalAttendanceDefault = true;
    MeetingWithProject declined =
        meetingWith(QStringLiteral("d"), local(2026, 3, 5, 16), local(2026, 3, 5, 17), p);
    declined.meeting.responseStatus = CalendarResponseStatus::declined;
    const std::vector<MeetingWithProject> meetings{optional, declined};

    EXPECT_TRUE(build({}, {}, meetings, {p}).projects.empty());
    const OccurrenceAttendanceMap inferred{
        {attendanceOccurrenceKey(QStringLiteral("o"), optional.meeting.startTime),
         AttendanceIntent::attended}};
    const WeeklyReport report =
        build({entryRow(weeklyReportAlpha, local(2026, 3, 5, 9), local(2026, 3, 5, 10))}, {}, meetings, {p},
              inferred);
    EXPECT_EQ(rowsOf(report.projects), (Rows{{"Alpha", 3600s, 3600s}}));
    EXPECT_EQ(report.days[4].meetingTime(), 3600s);
    EXPECT_EQ(report.recordedTime, 2h);
}

TEST_F(WeeklyReportTest, TheWeekOfTheFallChangeHasSevenCalendarDays) {
    const auto dayStarts = weekDayStarts(local(2026, 11, 1));
    ASSERT_EQ(dayStarts.size(), 8u);
    for (int i = 0; i <= 7; ++i)
        EXPECT_EQ(dayStarts[size_t(i)], local(2026, 11, 1 + i)) << i;
    // The week ends at midnight Eastern Standard Time, 169 hours after it began.
    EXPECT_EQ(dayStarts[7].offsetFromUtc(), -5 * 3600);
    EXPECT_EQ(dayStarts[0].secsTo(dayStarts[7]), 169 * 3600);

    const WeeklyReport report = buildWeeklyReport(
        local(2026, 11, 5), {}, {}, {}, {},
        {entryRow(weeklyReportAlpha, local(2026, 11, 7, 23, 30), local(2026, 11, 7, 23, 50))}, {});
    EXPECT_EQ(report.days[6].date, local(2026, 11, 7));
    EXPECT_EQ(report.days[6].taskTime(), 1200s);
    EXPECT_EQ(report.recordedTime, 1200s);
}

TEST_F(WeeklyReportTest, WeeksAroundTheSpringChangeShareNoInstant) {
    // 15 March 2026 00:00 to 01:00 belongs to the week of the 15th only.
    const std::vector<TimeEntry> entries{
        entryRow(weeklyReportAlpha, local(2026, 3, 15), local(2026, 3, 15, 1))};
    const WeeklyReport before = buildWeeklyReport(local(2026, 3, 8), {}, {}, {}, {}, entries, {});
    const WeeklyReport after = buildWeeklyReport(local(2026, 3, 15), {}, {}, {}, {}, entries, {});
    EXPECT_EQ(before.recordedTime, 0s);
    EXPECT_EQ(after.days[0].taskTime(), 3600s);
    EXPECT_EQ(weekDayStarts(local(2026, 3, 8))[7], weekDayStarts(local(2026, 3, 15))[0]);
    // The 8th lasts 23 hours.
    EXPECT_EQ(weekDayStarts(local(2026, 3, 8))[0].secsTo(weekDayStarts(local(2026, 3, 8))[1]), 23 * 3600);
}

TEST(WeeklyReport, DaysStartWhereTheDayStartsWhenMidnightIsSkipped) {
    // Havana springs forward from 00:00 to 01:00 on Sunday 8 March 2026.
    test::ScopedTimeZone havana("America/Havana");
    const QDateTime sunday = localMidnight(QDate(2026, 3, 8));
    const auto dayStarts = weekDayStarts(localMidnight(QDate(2026, 3, 1)));
    EXPECT_EQ(dayStarts[7], sunday);
    EXPECT_EQ(weekDayStarts(sunday)[1], localMidnight(QDate(2026, 3, 9)));

    // From Saturday 23:00 to Sunday 01:30 on the clock: an hour on Saturday, half an hour on Sunday.
    const std::vector<TimeEntry> entries{
        entryRow(weeklyReportAlpha, local(2026, 3, 7, 23), local(2026, 3, 8, 1, 30))};
    const WeeklyReport saturdayWeek = buildWeeklyReport(local(2026, 3, 5), {}, {}, {}, {}, entries, {});
    const WeeklyReport sundayWeek = buildWeeklyReport(local(2026, 3, 9), {}, {}, {}, {}, entries, {});
    EXPECT_EQ(saturdayWeek.days[6].taskTime(), 3600s);
    EXPECT_EQ(sundayWeek.days[0].date, sunday);
    EXPECT_EQ(sundayWeek.days[0].taskTime(), 1800s);
}
