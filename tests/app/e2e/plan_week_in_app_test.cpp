// Planning the week in the running app, in New York on Monday 5 January 2026, over a database with last
// week's work: Today's prompt card skips with an undo and starts the planner; the sidebar's "Plan" opens
// last week's report and its status draft; carry-over moves everything and puts it back; a backlog task is
// dragged onto a day; and finishing with an intention shows the week and opens the week's note. With
// ORVEL_SCREENSHOT_DIR set it saves what it drew.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/router/router.h"
#include "app/core/storage/app_data_directory_provider.h"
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
#include <QTest>
#include <gtest/gtest.h>
#include <string>

using namespace orvel;
using namespace orvel::test;

namespace {

class PlanWeekInApp : public AppStory {
protected:
    // Monday; the week to plan began Sunday 4 January
    PlanWeekInApp() : AppStory({"America/New_York", 2026, 1, 5, 10, 0}) {}

    QString addProject(const QString& name, const QString& color) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        project.color = color;
        write([&](SqlConnection& c) { c.insert(db().projects(), project); });
        return id;
    }
    QString addTask(const QString& title, std::optional<QDateTime> scheduled,
                    std::optional<qint64> estimate = {}, std::optional<QDateTime> completed = {},
                    std::optional<QString> project = {}) {
        auto task = TasksCompanion::insert(title);
        const QString id = genId();
        task.id = id;
        task.scheduledDate = scheduled;
        task.estimatedDuration = estimate;
        task.projectId = project;
        if (completed) {
            task.status = TaskStatus::done;
            task.completedAt = completed->toUTC();
        }
        write([&](SqlConnection& c) { c.insert(db().tasks(), task); });
        return id;
    }
    void addEntry(const std::optional<QString>& taskId, const QDateTime& start, const QDateTime& end) {
        auto entry = TimeEntriesCompanion::insert(start.toUTC());
        entry.id = genId();
        entry.taskId = taskId;
        entry.endedAt = end.toUTC();
        entry.durationSeconds = start.secsTo(end);
        write([&](SqlConnection& c) { c.insert(db().timeEntries(), entry); });
    }
    std::optional<QDateTime> scheduledOf(const QString& id) {
        return await(db().tasksDao().getTaskById(id))->scheduledDate;
    }
    Setting settings() { return await(db().settingsDao().watchSettings().first()); }
    QString location() { return container.read(routerProvider)->location(); }

    void click(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return find(name) && find(name)->isEnabled(); })) << name.toStdString();
        clickCentre(window.get(), find(name));
        drainEvents();
    }
    static QPoint centreOf(QQuickItem* item) {
        return item->mapToScene({item->width() / 2, item->height() / 2}).toPoint();
    }
    // Presses on `from`, moves to `to` in steps and lets go there, as a hand does.
    void drag(QQuickItem* from, QQuickItem* to) {
        const QPoint start = centreOf(from);
        const QPoint end = centreOf(to);
        QTest::mousePress(window.get(), Qt::LeftButton, {}, start);
        for (int step = 1; step <= 14; ++step) {
            QTest::mouseMove(window.get(), start + (end - start) * step / 14);
            QTest::qWait(10);
        }
        for (int i = 0; i < 3; ++i) {
            QTest::qWait(60);
            QTest::mouseMove(window.get(), end);
        }
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, end);
        // The hand moves on: left resting on a day's capacity bar, the pointer would open its tooltip
        // just as the step it belongs to goes.
        QTest::mouseMove(window.get(), QPoint(1, 1));
        drainEvents();
    }
};

} // namespace

TEST_F(PlanWeekInApp, TheWeekIsPlannedFromTodaysCardAndTheSidebarToItsNote) {
    const QString website = addProject("Website", "#3366CC");
    addTask("Ship release", local(2025, 12, 29), std::nullopt, local(2025, 12, 29, 15), website);
    addTask("Write notes", std::nullopt, std::nullopt, local(2025, 12, 30, 11));
    addTask("Fix typo", std::nullopt, std::nullopt, local(2026, 1, 2, 9), website);
    const QString login = addTask("Fix login", local(2025, 12, 31), 60, std::nullopt, website);
    const QString older = addTask("Renew the certificate", local(2025, 12, 20));
    const QString dana = addTask("Answer Dana", std::nullopt, 45);
    addTask("Draft the roadmap", std::nullopt, 90);
    addEntry(std::nullopt, local(2025, 12, 29, 9), local(2025, 12, 29, 13));
    addEntry(login, local(2025, 12, 30, 9), local(2025, 12, 30, 12, 15));
    // The morning briefing, read already, leaves the top of Today to the planning card.
    SettingsCompanion briefingRead;
    briefingRead.morningBriefingDismissedOn = local(2026, 1, 5);
    await(db().settingsDao().update(briefingRead));

    openApp(QSize(1280, 860));

    // Today's card skips the week, and its undo brings it back.
    ASSERT_TRUE(waitUntil([&] { return find("plan-week-prompt-panel"); }));
    EXPECT_EQ(textOf("plan-week-prompt-text"),
              "Week of January 4 · last week, carry-over, capacity, backlog");
    screenshot(QStringLiteral("plan_week_in_app_today_card"));
    click("plan-week-skip");
    ASSERT_TRUE(waitUntil([&] { return showsText(find("snack-bar"), "Weekly planning skipped"); }));
    EXPECT_TRUE(waitUntil([&] { return !find("plan-week-prompt-panel"); })) << "the skipped week's card goes";
    click("snack-bar-action");
    ASSERT_TRUE(waitUntil([&] { return find("plan-week-prompt-panel"); }));
    EXPECT_FALSE(settings().weeklyPlannedWeek);
    click("plan-week-start");
    ASSERT_TRUE(waitUntil([&] { return location() == "/plan-week/2026-01-04"; }));
    ASSERT_TRUE(waitUntil([&] { return find("weekly-planning-screen"); }));

    // The sidebar's "Plan": last week's report with its bars and lists.
    click("sidebar-item-Today");
    ASSERT_TRUE(waitUntil([&] { return find("day-planner-screen"); }));
    click("sidebar-item-Plan");
    ASSERT_TRUE(waitUntil([&] { return location() == "/plan-week"; }));
    ASSERT_TRUE(
        waitUntil([&] { return textOf("plan-week-step-title") == "Last week, Dec 28 – Jan 3, 2026"; }));
    EXPECT_EQ(textOf("calendar-subtitle"), "Jan 4 – 10, 2026 · This week");
    ASSERT_TRUE(waitUntil([&] {
        return textOf("plan-week-step-subtitle") == "3 finished · 1 slipped · 7h 15m recorded";
    })) << textOf("plan-week-step-subtitle").toStdString();
    ASSERT_TRUE(waitUntil([&] { return find("report-working-bar") && find("report-row-bar"); }));
    EXPECT_TRUE(showsText(find("plan-week-slipped-" + login), "Planned Wed, Dec 31"));
    screenshot(QStringLiteral("plan_week_in_app_last_week"));

    click("plan-week-draft-status");
    ASSERT_TRUE(waitUntil([&] { return find("status-update-text"); }));
    EXPECT_EQ(textOf("status-update-title"), "Weekly status draft");
    EXPECT_TRUE(
        textOf("status-update-text").startsWith(QString::fromUtf8("Weekly status — Dec 28 – Jan 3, 2026")))
        << textOf("status-update-text").toStdString();
    QTest::qWait(300);
    screenshot(QStringLiteral("plan_week_in_app_draft"));
    click("status-update-close");
    ASSERT_TRUE(waitUntil([&] { return showingPopups(window.get()).isEmpty(); }));

    // Carry-over: everything to Monday, then back.
    click("plan-week-next");
    ASSERT_TRUE(waitUntil([&] { return showsText(find("carry-all"), "Move all to Mon, Jan 5"); }));
    click("carry-all");
    ASSERT_TRUE(waitUntil([&] { return showsText(find("snack-bar"), "Carried forward 2 tasks"); }));
    EXPECT_EQ(scheduledOf(login), local(2026, 1, 5));
    EXPECT_EQ(scheduledOf(older), local(2026, 1, 5));
    screenshot(QStringLiteral("plan_week_in_app_carried"));
    click("snack-bar-action");
    ASSERT_TRUE(waitUntil([&] { return scheduledOf(login) == local(2025, 12, 31); }));
    EXPECT_EQ(scheduledOf(older), local(2025, 12, 20));
    ASSERT_TRUE(waitUntil([&] { return find("carry-delete-" + older); }));

    // Backlog: "Answer Dana" dragged onto Wednesday.
    click("plan-week-next");
    click("plan-week-next");
    ASSERT_TRUE(waitUntil([&] { return find("plan-week-backlog-" + dana) && find("plan-week-day-3"); }));
    drag(find("plan-week-backlog-" + dana), find("plan-week-day-3"));
    ASSERT_TRUE(waitUntil([&] { return scheduledOf(dana) == local(2026, 1, 7); }));
    ASSERT_TRUE(waitUntil([&] { return find("plan-week-chip-" + dana); }));
    screenshot(QStringLiteral("plan_week_in_app_backlog"));

    // Intention and Finish: the week, its snack bar, and the note it opens.
    click("plan-week-next");
    click("plan-week-intention");
    for (const char ch : std::string("Ship the roadmap"))
        QTest::keyClick(window.get(), ch);
    drainEvents();
    click("plan-week-finish");
    ASSERT_TRUE(waitUntil([&] { return location() == "/week"; }));
    ASSERT_TRUE(waitUntil([&] { return showsText(find("snack-bar"), "Week of Jan 4 planned"); }));
    ASSERT_TRUE(waitUntil([&] {
        return findVisibleItem(find("week-tasks-week-day-2026-01-07T00:00:00"), "week-task-" + dana);
    })) << "on Wednesday";
    EXPECT_EQ(settings().weeklyPlannedWeek, local(2026, 1, 4));
    const auto noteId = settings().weeklyIntentionNoteId;
    ASSERT_TRUE(noteId);
    screenshot(QStringLiteral("plan_week_in_app_week"));
    ASSERT_TRUE(showsText(find("snack-bar"), "Open note"));
    click("snack-bar-action");
    ASSERT_TRUE(waitUntil([&] { return location() == "/notes/" + *noteId; }));
    ASSERT_TRUE(waitUntil(
        [&] { return textOf("note-editor-title") == QString::fromUtf8("Week of Jan 4 — intention"); }));
    screenshot(QStringLiteral("plan_week_in_app_note"));

    // The planned week's card is gone from Today.
    click("sidebar-item-Today");
    ASSERT_TRUE(waitUntil([&] { return find("day-planner-screen"); }));
    settle();
    EXPECT_FALSE(find("plan-week-prompt-panel"));
}
