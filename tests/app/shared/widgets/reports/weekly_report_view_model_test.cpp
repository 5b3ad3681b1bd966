// The weekly report view's rules without QML: when the empty text shows, the working-time box, the day
// and project rows with their texts, figures and bars, and which rows open. Reports are handed to the
// view through its providers, in New York time; the days of a week whose clocks change at midnight are
// built from rows in Havana.
#include "app/core/report/report_providers.h"
#include "app/core/schedule/cal_date.h"
#include "app/shared/widgets/reports/weekly_report_view_model.h"
#include "tests/support/scoped_time_zone.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

// Sunday 1 March 2026 in New York.
QDateTime weekStart() {
    return local(2026, 3, 1);
}

WeeklyReport emptyWeek() {
    WeeklyReport report;
    const std::vector<QDateTime> starts = weekDayStarts(weekStart());
    for (int i = 0; i < 7; ++i)
        report.days.push_back(DailyWork{.date = starts[size_t(i)]});
    return report;
}

ProjectTime project(std::optional<QString> id, const QString& name, std::optional<QString> color,
                    std::chrono::seconds tasks, std::chrono::seconds meetings = 0s) {
    return {std::move(id), name, std::move(color), tasks, meetings};
}

// Totals the days' rows into the week's rows, largest first and "Unassigned" last, as the report does.
WeeklyReport withWeekTotals(WeeklyReport report) {
    report.projects.clear();
    for (const DailyWork& day : report.days)
        for (const ProjectTime& row : day.projects) {
            auto found = std::find_if(report.projects.begin(), report.projects.end(),
                                      [&](const ProjectTime& p) { return p.projectId == row.projectId; });
            if (found == report.projects.end()) {
                report.projects.push_back(row);
            } else {
                found->taskTime += row.taskTime;
                found->meetingTime += row.meetingTime;
            }
        }
    std::stable_sort(report.projects.begin(), report.projects.end(),
                     [](const ProjectTime& a, const ProjectTime& b) {
                         if (a.projectId.has_value() != b.projectId.has_value())
                             return a.projectId.has_value();
                         return a.total() > b.total();
                     });
    report.recordedTime = 0s;
    for (const ProjectTime& row : report.projects)
        report.recordedTime += row.total();
    return report;
}

AttendanceReconciliationEntry entry(const QString& title) {
    return {.target = {.meetingId = title, .occurrenceStart = local(2026, 3, 2, 10)},
            .title = title,
            .start = local(2026, 3, 2, 10),
            .projectName = std::nullopt,
            .inference = {}};
}

class WeeklyReportViewModelTest : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    std::unique_ptr<ProviderContainer> container_;
    std::unique_ptr<WeeklyReportViewModel> model_;

    WeeklyReportViewModel& show(const WeeklyReport& report,
                                const WeekAttendanceReconciliation& reconciliation = {}) {
        const DateRange range = DateRange::week(weekStart());
        model_.reset();
        container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
            weeklyReportProvider(range).overrideWithValue(report),
            weekAttendanceReconciliationProvider(range).overrideWithValue(reconciliation)});
        model_ = std::make_unique<WeeklyReportViewModel>();
        model_->setWeek(local(2026, 3, 4, 15)); // any day of the week
        model_->attach(*container_);
        return *model_;
    }
    QVariantMap row(int i) const { return model_->rows().at(i).toMap(); }
    QString figures(const QVariantMap& map) const {
        return map.value("tasks").toString() + " | " + map.value("meetings").toString() + " | " +
               map.value("total").toString();
    }
    static std::vector<double> fractions(const QVariant& segments) {
        std::vector<double> out;
        for (const QVariant& s : segments.toList())
            out.push_back(s.toMap().value("fraction").toDouble());
        return out;
    }
    static std::vector<QColor> colors(const QVariant& segments) {
        std::vector<QColor> out;
        for (const QVariant& s : segments.toList())
            out.push_back(s.toMap().value("color").value<QColor>());
        return out;
    }
};

} // namespace

TEST_F(WeeklyReportViewModelTest, EmptyTextShowsOnlyWithoutReportAndMeetingsToSettle) {
    WeeklyReport timer = emptyWeek();
    timer.timerRunning = true;
    WeeklyReport session = emptyWeek();
    session.days[2].hasSession = true;
    WeekAttendanceReconciliation asking;
    asking.needsAnswer.push_back(entry("Standup"));
    WeekAttendanceReconciliation settled;
    settled.applied.push_back(entry("Retro"));
    const struct {
        const char* name;
        WeeklyReport report;
        WeekAttendanceReconciliation reconciliation;
        bool empty;
    } cases[] = {
        {"nothing at all", emptyWeek(), {}, true},
        {"a meeting that needs an answer", emptyWeek(), asking, false},
        {"a meeting settled without asking", emptyWeek(), settled, false},
        {"a running timer", timer, {}, false},
        {"a clocked day", session, {}, false},
    };
    for (const auto& c : cases) {
        const WeeklyReportViewModel& m = show(c.report, c.reconciliation);
        EXPECT_EQ(m.showsEmpty(), c.empty) << c.name;
    }

    // With only meetings to settle, the body reads zero everywhere.
    const WeeklyReportViewModel& m = show(emptyWeek(), asking);
    EXPECT_EQ(m.workingTime(), "0h 00m");
    EXPECT_EQ(m.recordedTime(), "0h 00m");
    EXPECT_EQ(m.uncoveredLabel(), "Uncovered working time");
    EXPECT_EQ(m.uncoveredTime(), "0h 00m");
    EXPECT_TRUE(m.workingSegments().isEmpty());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(figures(row(i)), "— | — | —") << i;
}

TEST_F(WeeklyReportViewModelTest, WorkingBoxComparesRecordedWithWorkingTime) {
    WeeklyReport under = emptyWeek();
    under.days[1].projects = {project("a", "Alpha", "#112233", 6h, 2h)};
    under = withWeekTotals(under);
    under.workingTime = 10h;
    const WeeklyReportViewModel& m = show(under);
    EXPECT_EQ(m.workingTime(), "10h 00m");
    EXPECT_EQ(m.recordedTime(), "8h 00m");
    EXPECT_EQ(m.uncoveredLabel(), "Uncovered working time");
    EXPECT_EQ(m.uncoveredTime(), "2h 00m");
    EXPECT_FALSE(m.recordedExceeds());
    // Tasks and meetings fill their share of the working time; the rest stays the track.
    EXPECT_EQ(fractions(m.workingSegments()), (std::vector<double>{0.6, 0.2, 0}));

    WeeklyReport over = emptyWeek();
    over.days[1].projects = {project("a", "Alpha", "#112233", 7h, 3h)};
    over = withWeekTotals(over);
    over.workingTime = 9h;
    const WeeklyReportViewModel& o = show(over);
    EXPECT_EQ(o.uncoveredLabel(), "Recorded exceeds working time");
    EXPECT_EQ(o.uncoveredTime(), "1h 00m");
    EXPECT_TRUE(o.recordedExceeds());
    // The bar is as long as what was recorded: working time filled, the hour beyond it in the warning colour.
    const QVariantList segments = o.workingSegments();
    EXPECT_EQ(fractions(segments), (std::vector<double>{0.7, 0.2, 0.1}));
    EXPECT_EQ(colors(segments).back(), QColor::fromRgba(reportExcessColor));
}

TEST_F(WeeklyReportViewModelTest, SessionLineReadsTheDaysClock) {
    const struct {
        const char* name;
        DailyWork day;
        const char* line;
    } cases[] = {
        {"no session", DailyWork{.date = local(2026, 3, 2)}, "No session"},
        {"open since the morning",
         DailyWork{.date = local(2026, 3, 2),
                   .firstStart = local(2026, 3, 2, 9, 5),
                   .hasSession = true,
                   .inProgress = true},
         "9:05 AM – … · in progress"},
        {"a finished day",
         DailyWork{.date = local(2026, 3, 2),
                   .firstStart = local(2026, 3, 2, 9),
                   .lastEnd = local(2026, 3, 2, 17, 7),
                   .workingTime = 8h + 15min,
                   .hasSession = true},
         "9:00 AM – 5:07 PM · 8h 15m"},
        {"open again after a finished morning",
         DailyWork{.date = local(2026, 3, 2),
                   .firstStart = local(2026, 3, 2, 8, 30),
                   .lastEnd = local(2026, 3, 2, 12),
                   .workingTime = 3h + 30min,
                   .hasSession = true,
                   .inProgress = true},
         "8:30 AM – 12:00 PM · 3h 30m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reportSessionLine(c.day), QString::fromUtf8(c.line)) << c.name;
}

TEST_F(WeeklyReportViewModelTest, DayRowsShowFiguresBarsAndOpenOnlyWithProjects) {
    WeeklyReport report = emptyWeek();
    report.days[1] = {
        .date = report.days[1].date,
        .firstStart = local(2026, 3, 2, 9),
        .lastEnd = local(2026, 3, 2, 17),
        .workingTime = 8h,
        .hasSession = true,
        .projects = {project("w", "Website", "#2D7DA0", 3h, 1h), project({}, "Unassigned", {}, 1h)}};
    report.days[2].projects = {project("w", "Website", "#2D7DA0", 0s, 1h)}; // a meeting only
    report.days[3].hasSession = true;                                       // clocked, nothing recorded
    report.days[3].firstStart = local(2026, 3, 4, 9);
    report.days[3].lastEnd = local(2026, 3, 4, 10);
    report.days[3].workingTime = 1h;
    WeeklyReportViewModel& m = show(withWeekTotals(report));

    ASSERT_EQ(m.rows().size(), 7);
    EXPECT_EQ(m.columns(), (QStringList{"Day", "Tasks", "Meetings", "Total"}));
    const QVariantMap sunday = row(0);
    EXPECT_EQ(sunday.value("title").toString(), "Sun, Mar 1");
    EXPECT_EQ(sunday.value("subtitle").toString(), "No session");
    EXPECT_TRUE(sunday.value("subtitleItalic").toBool());
    EXPECT_TRUE(sunday.value("titleMuted").toBool());
    EXPECT_FALSE(sunday.value("canOpen").toBool());
    EXPECT_EQ(figures(sunday), "— | — | —");

    const QVariantMap monday = row(1);
    EXPECT_FALSE(monday.value("titleMuted").toBool());
    EXPECT_EQ(monday.value("subtitle").toString(), "9:00 AM – 5:00 PM · 8h 00m");
    EXPECT_EQ(figures(monday), "4h 00m | 1h 00m | 5h 00m");
    EXPECT_TRUE(monday.value("open").toBool()); // every row starts open
    EXPECT_EQ(fractions(monday.value("segments")), (std::vector<double>{0.8, 0.2}));
    EXPECT_EQ(colors(monday.value("segments")),
              (std::vector<QColor>{QColor::fromRgba(reportTaskColor), QColor::fromRgba(reportMeetingColor)}));
    // The open day's projects, with bars on the days' scale in their own colours.
    const QVariantList lines = monday.value("lines").toList();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].toMap().value("title").toString(), "Website");
    EXPECT_EQ(figures(lines[0].toMap()), "3h 00m | 1h 00m | 4h 00m");
    EXPECT_EQ(fractions(lines[0].toMap().value("segments")), (std::vector<double>{0.6, 0.2}));
    EXPECT_EQ(colors(lines[0].toMap().value("segments")).front(), QColor("#2D7DA0"));
    EXPECT_EQ(lines[1].toMap().value("title").toString(), "Unassigned");
    EXPECT_TRUE(lines[1].toMap().value("titleItalic").toBool());
    EXPECT_EQ(lines[1].toMap().value("color").value<QColor>(), QColor::fromRgba(reportUnassignedColor));

    EXPECT_EQ(figures(row(2)), "0h 00m | 1h 00m | 1h 00m");
    EXPECT_EQ(figures(row(3)), "— | — | —");
    EXPECT_EQ(row(3).value("subtitle").toString(), "9:00 AM – 10:00 AM · 1h 00m");

    // A day without projects ignores taps; one with projects closes and opens again.
    QSignalSpy changed(&m, &WeeklyReportViewModel::rowsChanged);
    m.toggle(row(3).value("key").toString());
    EXPECT_EQ(changed.count(), 0);
    const QString mondayKey = monday.value("key").toString();
    m.toggle(mondayKey);
    EXPECT_FALSE(row(1).value("open").toBool());
    EXPECT_TRUE(row(1).value("lines").toList().isEmpty());
    m.toggle(mondayKey);
    EXPECT_TRUE(row(1).value("open").toBool());
}

TEST_F(WeeklyReportViewModelTest, ExpandAndCollapseAllActOnTheShownBreakdownOnly) {
    // No row can open: no links.
    WeeklyReport quiet = emptyWeek();
    quiet.days[1].hasSession = true;
    EXPECT_FALSE(show(quiet).showsExpandLinks());

    WeeklyReport report = emptyWeek();
    report.days[1].projects = {project("w", "Website", "#2D7DA0", 2h)};
    report.days[2].projects = {project("d", "Docs", "#C2410C", 1h)};
    WeeklyReportViewModel& m = show(withWeekTotals(report));
    EXPECT_TRUE(m.showsExpandLinks());
    EXPECT_FALSE(m.canExpandAll()); // all open
    EXPECT_TRUE(m.canCollapseAll());

    m.toggle(row(1).value("key").toString());
    EXPECT_TRUE(m.canExpandAll());
    EXPECT_TRUE(m.canCollapseAll());

    m.collapseAll();
    EXPECT_TRUE(m.canExpandAll());
    EXPECT_FALSE(m.canCollapseAll());
    // A muted link does nothing.
    QSignalSpy changed(&m, &WeeklyReportViewModel::rowsChanged);
    m.collapseAll();
    EXPECT_EQ(changed.count(), 0);

    // The project rows were left open, and the days wait as they were.
    m.setBreakdown("project");
    EXPECT_EQ(m.breakdown(), "project");
    EXPECT_EQ(m.columns().first(), "Project");
    EXPECT_TRUE(m.legend().isEmpty());
    EXPECT_TRUE(row(0).value("open").toBool());
    EXPECT_TRUE(row(1).value("open").toBool());
    EXPECT_FALSE(m.canExpandAll());
    m.setBreakdown("day");
    EXPECT_FALSE(row(1).value("open").toBool());
    EXPECT_FALSE(row(2).value("open").toBool());
    m.expandAll();
    EXPECT_TRUE(row(1).value("open").toBool());
    EXPECT_TRUE(row(2).value("open").toBool());
    EXPECT_FALSE(m.canExpandAll());
}

TEST_F(WeeklyReportViewModelTest, ProjectRowsShowColoursAndTheirDays) {
    WeeklyReportViewModel& none = show(emptyWeek());
    none.setBreakdown("project");
    EXPECT_EQ(none.tableEmptyText(), "No project time recorded this week.");
    EXPECT_TRUE(none.rows().isEmpty());
    EXPECT_FALSE(none.showsExpandLinks());

    WeeklyReport report = emptyWeek();
    report.days[1].projects = {project("w", "Website", "#2D7DA0", 3h, 1h),
                               project("x", "Odd", "not a colour", 1h), project({}, "Unassigned", {}, 2h)};
    report.days[4].projects = {project("w", "Website", "#2D7DA0", 2h), project("g", "Gone", {}, 30min)};
    WeeklyReportViewModel& m = show(withWeekTotals(report));
    m.setBreakdown("project");
    EXPECT_TRUE(m.tableEmptyText().isEmpty());
    ASSERT_EQ(m.rows().size(), 4);

    const struct {
        const char* title;
        bool italic;
        QColor color;
        const char* figures;
    } expected[] = {
        {"Website", false, QColor("#2D7DA0"), "5h 00m | 1h 00m | 6h 00m"},
        {"Odd", false, QColor::fromRgba(reportNeutralColor), "1h 00m | 0h 00m | 1h 00m"},
        {"Gone", false, QColor::fromRgba(reportNeutralColor), "0h 30m | 0h 00m | 0h 30m"},
        {"Unassigned", true, QColor::fromRgba(reportUnassignedColor), "2h 00m | 0h 00m | 2h 00m"},
    };
    for (int i = 0; i < 4; ++i) {
        const QVariantMap r = row(i);
        EXPECT_EQ(r.value("title").toString(), expected[i].title) << i;
        EXPECT_EQ(r.value("titleItalic").toBool(), expected[i].italic) << i;
        EXPECT_EQ(r.value("color").value<QColor>(), expected[i].color) << i;
        EXPECT_EQ(figures(r), expected[i].figures) << i;
        EXPECT_TRUE(r.value("canOpen").toBool()) << i;
    }
    // Bars share the projects' scale; a project's meetings are a tint of its colour.
    const QVariantMap website = row(0);
    EXPECT_EQ(fractions(website.value("segments")), (std::vector<double>{5.0 / 6, 1.0 / 6}));
    const std::vector<QColor> tones = colors(website.value("segments"));
    EXPECT_EQ(tones[0].rgb(), tones[1].rgb());
    EXPECT_LT(tones[1].alphaF(), tones[0].alphaF());
    EXPECT_EQ(fractions(row(3).value("segments")), (std::vector<double>{2.0 / 6, 0}));
    // Open, a project lists its days, each on the same scale.
    const QVariantList days = website.value("lines").toList();
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0].toMap().value("title").toString(), "Mon, Mar 2");
    EXPECT_EQ(figures(days[0].toMap()), "3h 00m | 1h 00m | 4h 00m");
    EXPECT_EQ(days[1].toMap().value("title").toString(), "Thu, Mar 5");
    EXPECT_EQ(fractions(days[1].toMap().value("segments")), (std::vector<double>{2.0 / 6, 0}));

    m.toggle(website.value("key").toString());
    EXPECT_FALSE(row(0).value("open").toBool());
    EXPECT_TRUE(row(0).value("lines").toList().isEmpty());
}

TEST(WeeklyReportViewDays, AWeekWhoseClocksChangeAtMidnightKeepsItsSevenDays) {
    // In Havana the clocks went from midnight to 1:00 on Sunday 8 March 2026.
    ScopedTimeZone havana("America/Havana");
    const QDateTime sunday = CalDate::startOfWeek(local(2026, 3, 11));
    ASSERT_EQ(sunday, local(2026, 3, 8, 1));
    WorkSession session;
    session.id = "s";
    session.startedAt = local(2026, 3, 8, 1, 30).toUTC();
    session.endedAt = local(2026, 3, 8, 9).toUTC();
    WorkSession saturday;
    saturday.id = "t";
    saturday.startedAt = local(2026, 3, 14, 22).toUTC();
    saturday.endedAt = local(2026, 3, 14, 23, 59).toUTC();
    const WeeklyReport report = buildWeeklyReport(sunday, {}, {}, {}, {}, {}, {session, saturday});
    const DateRange range = DateRange::week(sunday);
    ProviderContainer container({weeklyReportProvider(range).overrideWithValue(report),
                                 weekAttendanceReconciliationProvider(range).overrideWithValue({})});
    WeeklyReportViewModel m;
    m.setWeek(local(2026, 3, 12, 12));
    m.attach(container);

    const QVariantList rows = m.rows();
    ASSERT_EQ(rows.size(), 7);
    const char* titles[] = {"Sun, Mar 8",  "Mon, Mar 9",  "Tue, Mar 10", "Wed, Mar 11",
                            "Thu, Mar 12", "Fri, Mar 13", "Sat, Mar 14"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(rows[i].toMap().value("title").toString(), titles[i]) << i;
    EXPECT_EQ(rows[0].toMap().value("subtitle").toString(), "1:30 AM – 9:00 AM · 7h 30m");
    EXPECT_EQ(rows[6].toMap().value("subtitle").toString(), "10:00 PM – 11:59 PM · 2h 00m");
}
