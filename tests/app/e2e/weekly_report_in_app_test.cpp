// The weekly report as the running app serves it: last week's totals from a database with work in it, one
// new report when the timer is stopped on Today, and last week's report opened from Today's link, by day
// and by project. In New York, where this week starts on the day the clocks go forward.
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/report/report_providers.h"
#include "app/core/router/router.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/timer/timer_controller.h"
#include "app/shell/app_provider_container.h"
#include "tests/support/app_story.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

using Totals = std::vector<std::pair<QString, std::chrono::seconds>>;

Totals totals(const std::vector<ProjectTime>& rows) {
    Totals out;
    for (const ProjectTime& row : rows)
        out.emplace_back(row.name, row.total());
    return out;
}

class WeeklyReportInApp : public AppStory {
protected:
    // Wednesday; this week began Sunday 8 March
    WeeklyReportInApp() : AppStory({"America/New_York", 2026, 3, 11, 10, 0}) {}

    QString addProject(const QString& name, const QString& color) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        project.color = color;
        write([&](SqlConnection& c) { c.insert(db().projects(), project); });
        return id;
    }
    void addEntry(const std::optional<QString>& projectId, const QDateTime& start, const QDateTime& end) {
        auto entry = TimeEntriesCompanion::insert(start.toUTC());
        entry.id = genId();
        entry.projectId = projectId;
        entry.endedAt = end.toUTC();
        entry.durationSeconds = start.secsTo(end);
        write([&](SqlConnection& c) { c.insert(db().timeEntries(), entry); });
    }
    QString addTask(const QString& title) {
        auto task = TasksCompanion::insert(title);
        const QString id = genId();
        task.id = id;
        write([&](SqlConnection& c) { c.insert(db().tasks(), task); });
        return id;
    }

    void open() {
        // Tall enough that the planner's steps and last week's summary leave the report's days on screen.
        openApp(QSize(1280, 1080));
    }
    // A click, and the frame after it drawn: rows are read top to bottom once laid out.
    void clickOn(QQuickItem* item) {
        ASSERT_TRUE(item);
        clickCentre(window.get(), item);
        window->grabWindow();
        drainEvents();
    }
};

} // namespace

TEST_F(WeeklyReportInApp, LastWeeksTotalsAndOneNewReportWhenTodaysTimerStops) {
    const QString platform = addProject("Platform", "#336699");
    const QString docs = addProject("Docs", "#996633");
    addEntry(platform, local(2026, 3, 2, 9), local(2026, 3, 2, 11));
    addEntry(docs, local(2026, 3, 3, 9), local(2026, 3, 3, 9, 30));
    addEntry(std::nullopt, local(2026, 3, 5, 23), local(2026, 3, 6, 1)); // across Thursday's midnight
    addEntry(platform, local(2026, 2, 28, 9), local(2026, 2, 28, 10));   // the week before
    const QString task = addTask("Write report");
    open();

    const DateRange lastWeek = reportWeekOf(local(2026, 3, 4));
    EXPECT_EQ(lastWeek.start, local(2026, 3, 1));
    EXPECT_EQ(lastWeek.end, local(2026, 3, 8));
    Subscription keepLastWeek = container.listen(weeklyReportProvider(lastWeek), [](const WeeklyReport&) {});
    settle();
    const WeeklyReport report = container.read(weeklyReportProvider(lastWeek));
    EXPECT_EQ(totals(report.projects), (Totals{{"Platform", 2h}, {"Docs", 30min}, {"Unassigned", 2h}}));
    const Totals expectedDays[7] = {
        {}, {{"Platform", 2h}}, {{"Docs", 30min}}, {}, {{"Unassigned", 1h}}, {{"Unassigned", 1h}}, {}};
    ASSERT_EQ(report.days.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(report.days[i].date, local(2026, 3, 1 + i)) << "day " << i;
        EXPECT_EQ(totals(report.days[i].projects), expectedDays[i]) << "day " << i;
    }

    // This week's report while the row's play button times the task, then its stop button.
    TimerController& timer = container.notifier(timerControllerProvider);
    const DateRange thisWeek = reportWeekOf(clock.now());
    int reports = 0;
    Subscription keepThisWeek =
        container.listen(weeklyReportProvider(thisWeek), [&](const WeeklyReport&) { ++reports; });
    ASSERT_TRUE(waitUntil([&] { return find("task-row-" + task); }));
    clickCentre(window.get(), findVisibleItem(find("task-row-" + task), "task-row-play"));
    ASSERT_TRUE(waitUntil([&] { return timer.current() && timer.current()->entryId; }));
    settle();
    EXPECT_TRUE(container.read(weeklyReportProvider(thisWeek)).timerRunning);
    clock.advance(25min);
    reports = 0;

    ASSERT_TRUE(waitUntil([&] { return findVisibleItem(find("task-row-" + task), "task-row-stop"); }));
    clickCentre(window.get(), findVisibleItem(find("task-row-" + task), "task-row-stop"));
    ASSERT_TRUE(waitUntil([&] { return !timer.current(); }));
    settle();
    EXPECT_EQ(reports, 1);
    const WeeklyReport after = container.read(weeklyReportProvider(thisWeek));
    EXPECT_FALSE(after.timerRunning);
    EXPECT_EQ(totals(after.projects), (Totals{{"Unassigned", 25min}}));
    EXPECT_EQ(totals(after.days[3].projects), (Totals{{"Unassigned", 25min}}));
}

namespace {

// The shown item that carries exactly this text, under the item.
QQuickItem* itemWithText(QQuickItem* item, const QString& text) {
    if (!item || !item->isVisible()) return nullptr;
    if (item->property("text").toString() == text) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = itemWithText(child, text)) return found;
    return nullptr;
}

// The texts of the shown items of that name, top to bottom.
QStringList textsOf(QQuickItem* root, const QString& name) {
    std::vector<QQuickItem*> found;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        if (item->objectName() == name) found.push_back(item);
        for (QQuickItem* child : item->childItems())
            collect(child);
    };
    collect(root);
    std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    });
    QStringList texts;
    for (QQuickItem* item : found)
        texts << item->property("text").toString();
    return texts;
}

} // namespace

TEST_F(WeeklyReportInApp, TodaysReportLinkShowsLastWeekByDayAndByProject) {
    const QString platform = addProject("Platform", "#336699");
    const QString docs = addProject("Docs", "#996633");
    addEntry(platform, local(2026, 3, 2, 9), local(2026, 3, 2, 11));      // Monday
    addEntry(docs, local(2026, 3, 3, 13), local(2026, 3, 3, 14));         // Tuesday
    addEntry(std::nullopt, local(2026, 3, 5, 15), local(2026, 3, 5, 16)); // Thursday, no project
    write([&](SqlConnection& c) {
        auto session = WorkSessionsCompanion::insert(local(2026, 3, 2).toUTC(), local(2026, 3, 2, 9).toUTC());
        session.id = genId();
        session.endedAt = local(2026, 3, 2, 17, 7).toUTC();
        c.insert(db().workSessions(), session);
        auto meeting = MeetingsCompanion::insert("Roadmap review", local(2026, 3, 3, 10).toUTC(),
                                                 local(2026, 3, 3, 11).toUTC());
        meeting.id = genId();
        meeting.projectId = platform;
        c.insert(db().meetings(), meeting);
    });
    open();

    clickCentre(window.get(), find("today-report-link"));
    ASSERT_TRUE(waitUntil([&] { return find("weekly-report-view") && find("report-body"); }));
    settle();
    EXPECT_EQ(container.read(routerProvider)->location(), "/plan-week/2026-03-08");
    EXPECT_EQ(find("plan-week-step-title")->property("text").toString(), "Last week, Mar 1 – 7, 2026");
    QQuickItem* report = find("weekly-report-view");
    EXPECT_EQ(textsOf(report, "report-row-title"),
              (QStringList{"Sun, Mar 1", "Mon, Mar 2", "Tue, Mar 3", "Wed, Mar 4", "Thu, Mar 5", "Fri, Mar 6",
                           "Sat, Mar 7"}));
    EXPECT_EQ(textsOf(report, "report-row-total"),
              (QStringList{"—", "2h 00m", "2h 00m", "—", "1h 00m", "—", "—"}));
    EXPECT_EQ(textsOf(report, "report-row-subtitle")[1], "9:00 AM – 5:07 PM · 8h 00m");
    EXPECT_EQ(find("report-working-time")->property("text").toString(), "8h 00m");
    EXPECT_EQ(find("report-recorded-time")->property("text").toString(), "5h 00m");
    EXPECT_EQ(textsOf(report, "report-line-title"),
              (QStringList{"Platform", "Docs", "Platform", "Unassigned"}));
    EXPECT_TRUE(saveScreenshot(window.get(), "weekly_report_in_app_by_day"));

    // By project: the week's projects, each open on its days.
    clickOn(findVisibleItem(report, "segment-project"));
    EXPECT_EQ(textsOf(report, "report-row-title"), (QStringList{"Platform", "Docs", "Unassigned"}));
    EXPECT_EQ(textsOf(report, "report-row-total"), (QStringList{"3h 00m", "1h 00m", "1h 00m"}));
    EXPECT_EQ(textsOf(report, "report-line-title"),
              (QStringList{"Mon, Mar 2", "Tue, Mar 3", "Tue, Mar 3", "Thu, Mar 5"}));
    EXPECT_TRUE(saveScreenshot(window.get(), "weekly_report_in_app_by_project"));

    // Back by day with every day closed, opening Tuesday shows its projects alone.
    clickOn(findVisibleItem(report, "segment-day"));
    clickOn(find("report-collapse-all"));
    EXPECT_TRUE(textsOf(report, "report-line-title").isEmpty());
    QQuickItem* tuesday = itemWithText(report, "Tue, Mar 3");
    while (tuesday && tuesday->objectName() != "report-row-button")
        tuesday = tuesday->parentItem();
    ASSERT_TRUE(tuesday);
    clickOn(tuesday);
    EXPECT_EQ(textsOf(report, "report-line-title"), (QStringList{"Docs", "Platform"})); // equal: by name
    EXPECT_TRUE(saveScreenshot(window.get(), "weekly_report_in_app_one_day_open"));

    // A report link to any day of that week leads to the same page.
    container.read(routerProvider)->go("/report/2026-03-04");
    drainEvents();
    EXPECT_EQ(container.read(routerProvider)->location(), "/plan-week/2026-03-08");
    EXPECT_EQ(find("plan-week-step-title")->property("text").toString(), "Last week, Mar 1 – 7, 2026");
}
