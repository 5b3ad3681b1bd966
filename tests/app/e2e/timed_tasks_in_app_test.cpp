// A task that is being timed, closed from every place in the running app that completes or deletes one:
// the user's own completions and deletions stop the timer and close (or remove) its entry, wherever they
// come from; an agent's completion is refused and leaves the user's timer running.
#include "app/core/database/daos/agent_runs_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/timer/timer_controller.h"
#include "app/features/mcp_server/mcp_server_controller.h"
#include "app/shell/app_provider_container.h"
#include "tests/support/app_story.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

const QString timerRunning = QStringLiteral(
    "A timer is running on this task — the user is working on it. Ask them to stop it in Orvel first.");

// The table's cases reach the fixture through a reference, so its helpers are public.
class TimedTasksInApp : public AppStory {
public:
    TimedTasksInApp() : AppStory({"Europe/Berlin", 2026, 3, 10, 10, 0}) {}

    void SetUp() override { openApp(QSize(1280, 800)); }

    TimerController& timer() { return container.notifier(timerControllerProvider); }
    void click(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return find(name); })) << name.toStdString();
        clickCentre(window.get(), find(name));
    }
    void click(QQuickItem* item) {
        ASSERT_TRUE(item);
        clickCentre(window.get(), item);
    }

    QString addTask(const QString& title) {
        auto task = TasksCompanion::insert(title);
        const QString id = genId();
        task.id = id;
        auto write = [this, task](SqlConnection& c) { c.insert(db().tasks(), task); };
        await(db().run(std::move(write)));
        return id;
    }
    std::optional<Task> task(const QString& id) { return await(db().tasksDao().getTaskById(id)); }
    std::vector<TimeEntry> entriesOf(const QString& taskId) {
        auto read = [this, taskId](SqlConnection& c) {
            const auto& e = db().timeEntries();
            return c.select(e).where(e.taskId == taskId).get();
        };
        return await(db().run(std::move(read)));
    }

    // Picks an action of the task row's menu, opened by a secondary click as on the desktop.
    void menuAction(const QString& row, const QString& action) {
        ASSERT_TRUE(waitUntil([&] { return find(row); })) << row.toStdString();
        clickCentre(window.get(), find(row), Qt::RightButton);
        click("task-row-action-" + action);
    }
    // The last case's dialog may still be fading out, and its shade would take the sidebar's click.
    void showWeek() {
        ASSERT_TRUE(waitUntil([&] { return showingPopups(window.get()).isEmpty(); }))
            << showingPopups(window.get()).join(", ").toStdString();
        click("sidebar-item-Week");
        ASSERT_TRUE(waitUntil([&] { return find("backlog-sidebar"); }));
    }
    void showToday() {
        ASSERT_TRUE(waitUntil([&] { return showingPopups(window.get()).isEmpty(); }))
            << showingPopups(window.get()).join(", ").toStdString();
        click("sidebar-item-Today");
        ASSERT_TRUE(waitUntil([&] { return find("day-planner-screen"); }));
    }

    // A call of one of the agent server's tools, as the running app serves it; its refusal text, or empty.
    QString agentCall(const char* tool, const QString& taskId, const QByteArray& more = {}) {
        const auto catalog = container.read(mcpCatalogProvider);
        const McpServer server((*catalog)(true));
        const QByteArray message = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")" +
                                   QByteArray(tool) + R"(","arguments":{"taskId":")" + taskId.toUtf8() + '"' +
                                   more + "}}}";
        const std::optional<OrderedJson> reply =
            await(server.handle(QJsonDocument::fromJson(message).object()));
        const QJsonObject result = QJsonDocument::fromJson(reply->toJson()).object()["result"].toObject();
        return result["isError"].toBool() ? result["content"].toArray().first()["text"].toString()
                                          : QString();
    }
};

} // namespace

TEST_F(TimedTasksInApp, StartedOnTodayAndCompletedFromTheWeeksBacklogTheTimerStopsAndItsEntryCloses) {
    const QString id = addTask("Write report");
    ASSERT_TRUE(waitUntil([&] { return find("task-row-" + id); }));
    click(findVisibleItem(find("task-row-" + id), "task-row-play"));
    ASSERT_TRUE(waitUntil([&] { return timer().current() && timer().current()->entryId; }));
    clock.advance(3min);

    showWeek();
    menuAction("backlog-row-" + id, "toggleDone");

    ASSERT_TRUE(waitUntil([&] { return !timer().current(); }));
    ASSERT_TRUE(waitUntil([&] { return task(id)->status == TaskStatus::done; }));
    const auto entries = entriesOf(id);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].endedAt, local(2026, 3, 10, 10, 3));
    EXPECT_EQ(entries[0].durationSeconds, 180);
}

TEST_F(TimedTasksInApp, EveryPlaceThatClosesATimedTaskLeavesNoTimerRunningOnIt) {
    enum class Outcome { completed, deleted, refused };
    const struct Case {
        const char* name;
        std::function<void(TimedTasksInApp&, const QString&)> close;
        Outcome outcome;
    } cases[] = {
        {"Today's row, marked complete and confirmed",
         [](TimedTasksInApp& t, const QString& id) {
             t.menuAction("task-row-" + id, "toggleDone");
             t.click("complete-timed-task-complete");
         },
         Outcome::completed},
        {"Today's row, deleted",
         [](TimedTasksInApp& t, const QString& id) {
             t.menuAction("task-row-" + id, "delete");
             t.click("confirm-delete-delete");
         },
         Outcome::deleted},
        {"the week's backlog, marked complete",
         [](TimedTasksInApp& t, const QString& id) {
             t.showWeek();
             t.menuAction("backlog-row-" + id, "toggleDone");
         },
         Outcome::completed},
        {"the week's backlog, deleted",
         [](TimedTasksInApp& t, const QString& id) {
             t.showWeek();
             t.menuAction("backlog-row-" + id, "delete");
             t.click("confirm-delete-delete");
         },
         Outcome::deleted},
        {"the agent server's complete_task",
         [](TimedTasksInApp& t, const QString& id) {
             EXPECT_EQ(t.agentCall("complete_task", id), timerRunning);
         },
         Outcome::refused},
        {"the agent server's finish_agent_run with \"done\"",
         [](TimedTasksInApp& t, const QString& id) {
             await(t.db().agentRunsDao().delegate(id, "Claude Code"));
             EXPECT_EQ(t.agentCall("finish_agent_run", id, R"(,"outcome":"done")"), timerRunning);
             EXPECT_TRUE(await(t.db().agentRunsDao().openRunFor(id))) << "the agent's run stays open";
         },
         Outcome::refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showToday();
        const QString id = addTask(QString::fromUtf8(c.name));
        ASSERT_TRUE(waitUntil([&] { return find("task-row-" + id); }));
        await(timer().start(id));
        ASSERT_TRUE(timer().current() && timer().current()->entryId);
        const QString entry = *timer().current()->entryId;
        clock.advance(1min);

        c.close(*this, id);

        if (c.outcome == Outcome::refused) {
            drainEvents();
            ASSERT_TRUE(timer().current());
            EXPECT_EQ(timer().current()->entryId, entry);
            EXPECT_NE(task(id)->status, TaskStatus::done);
            ASSERT_EQ(entriesOf(id).size(), 1u);
            EXPECT_FALSE(entriesOf(id)[0].endedAt) << "the user's timer runs on";
            await(timer().stop());
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return !timer().current(); }));
        if (c.outcome == Outcome::deleted) {
            ASSERT_TRUE(waitUntil([&] { return !task(id); }));
            EXPECT_TRUE(entriesOf(id).empty());
        } else {
            ASSERT_TRUE(waitUntil([&] { return task(id)->status == TaskStatus::done; }));
            ASSERT_EQ(entriesOf(id).size(), 1u);
            EXPECT_TRUE(entriesOf(id)[0].endedAt) << "the entry is closed";
        }
        EXPECT_FALSE(await(db().timeEntriesDao().getRunningEntry()));
    }
}
