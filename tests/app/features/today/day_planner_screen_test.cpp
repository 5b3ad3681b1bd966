// The Today screen's flows on its model, over a real database: completing (with the timed-task question
// and the linger), carrying over with undo, the work-day clock kept in line with the stored day, the
// forgotten stop, the idle prompt and its refresh, and the add entries.
#include "app/core/platform/app_lifecycle.h"
#include "app/core/schedule/schedule_filters.h"
#include "app/core/tasks/task_editor.h"
#include "app/core/time/local_day.h"
#include "app/core/timer/time_dialogs.h"
#include "app/core/timer/timer_controller.h"
#include "app/core/timer/work_session_controller.h"
#include "app/core/today/completion_linger.h"
#include "app/features/today/task_list_card.h"
#include "tests/app/features/today/day_planner_screen_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

const QDate day(2026, 3, 10);

QDateTime at(int hour, int minute = 0, QDate date = day) {
    return QDateTime(date, QTime(hour, minute), Qt::LocalTime);
}

void scheduledToday(TasksCompanion& t) {
    t.scheduledDate = localMidnight(day);
}

const std::optional<WorkSessionState>& clockOf(DayPlannerScreenFixture& f) {
    return f.c().notifier(workSessionControllerProvider).current();
}

} // namespace

TEST(DayPlannerScreen, CompletingTheTimedTaskStopsTheTimerThenAsks) {
    DayPlannerScreenFixture f("Europe/Berlin", at(10));
    const QString id = f.addTask("Write report", scheduledToday);
    f.open();
    TimerController& timer = f.c().notifier(timerControllerProvider);

    for (const bool complete : {false, true}) {
        await(timer.start(id));
        f.settle();
        ASSERT_EQ(f.model->runningTaskId(), id);
        f.model->toggle(id);
        ASSERT_TRUE(f.waitForDialog(completeTimedTaskDialogName));
        EXPECT_FALSE(timer.current()) << "the timer stops before the question";
        EXPECT_EQ(
            f.dialogProperties(completeTimedTaskDialogName).value("message").toString(),
            "\"Write report\" is the task you're timing. The timer has been stopped — mark it complete?");
        f.answer(completeTimedTaskDialogName, complete);
        EXPECT_FALSE(timer.current()) << "it stays stopped whatever the answer";
        EXPECT_EQ(f.task(id)->status == TaskStatus::done, complete);
    }
}

TEST(DayPlannerScreen, OnlyTasksTheQueryDropsLingerAndReopeningEndsTheLinger) {
    DayPlannerScreenFixture f("Europe/Berlin", at(10));
    const QString overdue =
        f.addTask("renew", [](TasksCompanion& t) { t.dueDate = localMidnight(day.addDays(-1)); });
    const QString planned = f.addTask("plan", scheduledToday);
    f.open();
    const auto lingering = [&] { return f.c().read(completionLingerProvider).ids; };

    f.model->toggle(overdue);
    ASSERT_TRUE(waitUntil([&] { return f.task(overdue)->status == TaskStatus::done; }));
    f.model->toggle(planned);
    ASSERT_TRUE(waitUntil([&] { return f.task(planned)->status == TaskStatus::done; }));
    EXPECT_EQ(lingering(), QSet<QString>{overdue}) << "today's done tasks stay listed without it";

    f.settle();
    f.model->toggle(overdue);
    ASSERT_TRUE(waitUntil([&] { return f.task(overdue)->status != TaskStatus::done; }));
    EXPECT_TRUE(lingering().isEmpty());
}

TEST(DayPlannerScreen, CarryOverSaysWhatMovedAndUndoPutsItBack) {
    DayPlannerScreenFixture f("America/Havana", at(10));
    f.open();
    await(f.model->runCarryOver());
    EXPECT_EQ(f.model->messenger()->current(), nullptr) << "nothing moved, nothing said";

    const QDateTime before = localMidnight(day.addDays(-2));
    const QString id = f.addTask("draft", [&](TasksCompanion& t) { t.scheduledDate = before; });
    f.settle();
    EXPECT_EQ(f.model->carryOverCount(), 1);
    await(f.model->runCarryOver());
    SnackBar* bar = f.model->messenger()->current();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->text(), "Carried forward 1 task");
    EXPECT_EQ(bar->actionLabel(), "Undo");
    EXPECT_EQ(bar->duration(), 6s);
    EXPECT_EQ(f.task(id)->scheduledDate, localMidnight(day));

    bar->triggerAction();
    ASSERT_TRUE(waitUntil([&] { return f.task(id)->scheduledDate == before; }));
}

TEST(DayPlannerScreen, TheClockFollowsTheStoredDayAndItsEdits) {
    DayPlannerScreenFixture f("Europe/Berlin", at(10));
    // An ended day on the clock with nothing stored goes.
    f.c().notifier(workSessionControllerProvider).syncFromPersisted(at(8), at(9));
    f.open();
    EXPECT_FALSE(clockOf(f));
    EXPECT_EQ(f.model->workState(), DayPlannerScreenModel::NoWorkDay);

    f.addWorkSession(at(9, 5));
    f.settle();
    ASSERT_TRUE(clockOf(f));
    EXPECT_EQ(clockOf(f)->startedAt, at(9, 5));
    EXPECT_EQ(f.model->workDetail(), "Since 9:05 AM · 0h 55m");

    f.model->editWorkSession();
    ASSERT_TRUE(f.waitForDialog(workSessionEditorName));
    f.answer(workSessionEditorName, workSessionEditorResultToMap(
                                        WorkSessionTimesUpdated{WorkSessionTimeEdit{at(8, 30), at(9, 45)}}));
    ASSERT_EQ(f.workSessions().size(), 1u);
    EXPECT_EQ(f.workSessions()[0].startedAt, at(8, 30));
    EXPECT_EQ(f.workSessions()[0].endedAt, at(9, 45));
    EXPECT_EQ(f.model->workState(), DayPlannerScreenModel::WorkDayEnded);

    f.model->editWorkSession();
    ASSERT_TRUE(f.waitForDialog(workSessionEditorName));
    f.answer(workSessionEditorName, workSessionEditorResultToMap(WorkSessionCleared{}));
    EXPECT_TRUE(f.workSessions().empty());
    EXPECT_FALSE(clockOf(f));
}

TEST(DayPlannerScreen, StartAndStopWorkWriteTheDay) {
    DayPlannerScreenFixture f("Europe/Berlin", at(9, 5));
    f.open();
    await(f.model->runStartWork());
    f.settle();
    ASSERT_EQ(f.workSessions().size(), 1u);
    EXPECT_EQ(f.model->workState(), DayPlannerScreenModel::WorkDayOpen);

    f.clock().advance(8h);
    await(f.model->runStopWork());
    f.settle();
    EXPECT_TRUE(f.workSessions()[0].endedAt.has_value());
    EXPECT_EQ(f.model->workState(), DayPlannerScreenModel::WorkDayEnded);
}

TEST(DayPlannerScreen, AFailedClockWritePutsTheClockBackToWhatIsStored) {
    DayPlannerScreenFixture f("Europe/Berlin", at(9));
    f.write([](SqlConnection& c) {
        c.executeScript("CREATE TRIGGER refuse_sessions BEFORE INSERT ON work_sessions "
                        "BEGIN SELECT RAISE(ABORT, 'disk is full'); END;");
    });
    f.open();
    await(f.model->runStartWork());
    f.settle();
    EXPECT_FALSE(clockOf(f)) << "no day was recorded, so none shows";
    // A sentence, never the statement that failed.
    EXPECT_EQ(f.snackBarText(), "Couldn't clock in: the database refused the change.");

    f.write([](SqlConnection& c) {
        c.executeScript(
            "DROP TRIGGER refuse_sessions; CREATE TRIGGER refuse_ends BEFORE UPDATE ON work_sessions "
            "BEGIN SELECT RAISE(ABORT, 'disk is full'); END;");
    });
    f.addWorkSession(at(8));
    f.settle();
    await(f.model->runStopWork());
    f.settle();
    ASSERT_TRUE(clockOf(f));
    EXPECT_TRUE(clockOf(f)->isActive()) << "the stored day is still open";
    EXPECT_EQ(clockOf(f)->startedAt, at(8));
    EXPECT_EQ(f.snackBarText(), "Couldn't clock out: the database refused the change.");
}

TEST(DayPlannerScreen, ADayLeftOpenIsClosedOnceAndANewOneStartsNow) {
    // Havana's clocks jump from midnight to one on 8 March 2026.
    for (const char* zone : {"Europe/Berlin", "America/Havana"}) {
        SCOPED_TRACE(zone);
        const QDate today(2026, 3, 8);
        const QDate yesterday = today.addDays(-1);
        DayPlannerScreenFixture f(zone, at(8, 0, today));
        const QDateTime slept = at(18, 30, yesterday);
        f.sleep.answer("getLastSleepTime", engine::ChannelValue::integer(slept.toMSecsSinceEpoch()));
        f.addWorkSession(at(9, 0, yesterday));
        f.open();
        ASSERT_TRUE(f.waitForDialog(forgottenStopPromptName));
        // Resuming while the prompt is up starts no second one.
        f.c().read(appLifecycleProvider)->set(engine::AppLifecycleState::Inactive);
        f.c().read(appLifecycleProvider)->set(engine::AppLifecycleState::Resumed);
        f.settle();
        EXPECT_EQ(f.navigator().openDialogs().count(forgottenStopPromptName), 1);
        const QVariantMap shown = f.dialogProperties(forgottenStopPromptName);
        EXPECT_EQ(shown.value("proposedEnd").toDateTime(), slept);
        EXPECT_EQ(shown.value("start").toDateTime(), at(9, 0, yesterday));

        f.answer(forgottenStopPromptName, at(18, 0, yesterday));
        ASSERT_TRUE(waitUntil([&] { return f.workSessions().size() == 2; }));
        f.settle();
        const auto sessions = f.workSessions();
        EXPECT_EQ(sessions[0].endedAt, at(18, 0, yesterday));
        EXPECT_EQ(sessions[1].startedAt, at(8, 0, today));
        EXPECT_FALSE(sessions[1].endedAt);
        ASSERT_TRUE(clockOf(f));
        EXPECT_EQ(clockOf(f)->startedAt, at(8, 0, today));
        EXPECT_FALSE(f.model->forgottenStopPromptOpen());
    }
}

TEST(DayPlannerScreen, StopWorkOnADayLeftOpenAsksWhenItEnded) {
    const QDate today(2026, 3, 10);
    DayPlannerScreenFixture f("Europe/Berlin", at(8, 0, today));
    f.addWorkSession(at(9, 0, today.addDays(-1)));
    f.open();
    ASSERT_TRUE(f.waitForDialog(forgottenStopPromptName));
    f.answer(forgottenStopPromptName);
    EXPECT_EQ(f.navigator().count(), 0);
    EXPECT_FALSE(f.model->forgottenStopPromptOpen()) << "backing out ends the flow";

    f.model->stopWork();
    ASSERT_TRUE(f.waitForDialog(forgottenStopPromptName));
    f.answer(forgottenStopPromptName);
    ASSERT_EQ(f.workSessions().size(), 1u);
    EXPECT_FALSE(f.workSessions()[0].endedAt) << "nothing chosen, nothing written";
}

TEST(DayPlannerScreen, TheIdlePromptWaitsOutMeetingsSnoozesAndDismissals) {
    DayPlannerScreenFixture f("Europe/Berlin", at(10));
    const QString id = f.addTask("plan", scheduledToday);
    f.addTask("tidy up"); // still in the backlog tomorrow
    f.addMeeting("standup", at(9, 50), at(10, 20));
    f.open();
    EXPECT_FALSE(f.model->idlePromptShown()) << "a meeting is under way";
    EXPECT_EQ(f.model->idleRefreshAt(), at(10, 20));

    f.clock().advance(20min);
    drainEvents();
    EXPECT_TRUE(f.model->idlePromptShown()) << "back at the meeting's end with no input";
    EXPECT_EQ(f.model->idleTask().value("id"), id);

    await(f.c().notifier(timerControllerProvider).start(id));
    f.settle();
    EXPECT_FALSE(f.model->idlePromptShown());
    await(f.c().notifier(timerControllerProvider).stop());
    f.settle();
    EXPECT_TRUE(f.model->idlePromptShown());

    f.model->snoozeIdlePrompt();
    EXPECT_FALSE(f.model->idlePromptShown());
    f.clock().advance(29min + 59s);
    drainEvents();
    EXPECT_FALSE(f.model->idlePromptShown());
    f.clock().advance(1s);
    drainEvents();
    EXPECT_TRUE(f.model->idlePromptShown());

    f.model->dismissIdlePrompt();
    drainEvents();
    EXPECT_FALSE(f.model->idlePromptShown());
    f.open(); // leaving and coming back keeps it dismissed
    EXPECT_FALSE(f.model->idlePromptShown());
    f.clock().set(at(9, 0, day.addDays(1)));
    f.settle();
    EXPECT_TRUE(f.model->idlePromptShown()) << "a new day";
}

TEST(DayPlannerScreen, AddEntriesReportLinkMarkersAndTheEmptyFilterNotice) {
    DayPlannerScreenFixture f("Europe/Berlin", at(10));
    f.addTask("plan", scheduledToday);
    f.addMeeting("standup", at(11), at(11, 15));
    f.addMeeting("Home", localMidnight(day), localMidnight(day.addDays(1)), MeetingEventType::workingLocation,
                 true);
    f.addMeeting("Vacation", localMidnight(day), localMidnight(day.addDays(1)), MeetingEventType::outOfOffice,
                 true);
    f.open();
    EXPECT_EQ(f.model->reportRoute(), "/plan-week/2026-03-08") << "last week's report";
    EXPECT_EQ(f.model->dayMarkers().size(), 2u);
    EXPECT_EQ(f.model->outOfOfficeMarkers().size(), 1);
    ASSERT_EQ(f.model->timelineItems().size(), 1u);
    EXPECT_EQ(f.model->timelineItems()[0].title, "standup");

    f.model->chooseAddEntry(-1);
    f.settle();
    EXPECT_EQ(f.navigator().count(), 0) << "closing the menu does nothing";
    f.model->chooseAddEntry(int(TodayAddEntry::newTask));
    ASSERT_TRUE(f.waitForDialog(taskDialogName));
    f.answer(taskDialogName);
    EXPECT_EQ(f.snackBarText(), "");
    f.model->chooseAddEntry(int(TodayAddEntry::newTask));
    ASSERT_TRUE(f.waitForDialog(taskDialogName));
    f.answer(taskDialogName, true);
    EXPECT_EQ(f.snackBarText(), "Task added");

    EXPECT_FALSE(f.model->filtersHideEverything());
    auto& filters = f.c().notifier(scheduleFiltersProvider);
    filters.toggleContentType(ScheduleContentType::tasks);
    filters.toggleContentType(ScheduleContentType::events);
    filters.toggleContentType(ScheduleContentType::nonTaskWork);
    f.settle();
    EXPECT_TRUE(f.model->filtersHideEverything());
    EXPECT_TRUE(f.model->filteredGroups().isEmpty());
}

TEST(DayPlannerScreen, TheGroupsGoOnSharedAndOnlyWhenTheyChange) {
    DayPlannerScreenFixture f("Europe/Berlin", at(10));
    DayPlannerScreenModel model;
    QSignalSpy changes(&model, &DayPlannerScreenModel::groupsChanged);
    TodayTask plan;
    plan.id = "a";
    plan.title = "Plan";
    plan.projectId = "p1";
    TodayTask write = plan;
    write.id = "b";
    write.projectId = "p2";
    model.setToday(localMidnight(day));
    model.setGroups(TaskGroups{.today = {plan, write}});
    ASSERT_EQ(changes.count(), 1);

    // Every reader gets the one snapshot: the list's rows read the screen's groups, not a copy.
    const auto shared = model.groupsValue().value<SharedTaskGroups>();
    ASSERT_TRUE(shared);
    EXPECT_EQ(model.groupsValue().value<SharedTaskGroups>(), shared);
    TaskListCardModel list;
    list.setGroupsValue(model.groupsValue());
    EXPECT_EQ(list.rows()->groups(), shared);
    EXPECT_EQ(list.rows()->count(), 5) << "Today's heading, two tasks and end row, and the backlog's heading";

    model.setToday(localMidnight(day.addDays(1)));
    EXPECT_EQ(changes.count(), 1) << "a recompute that changes nothing hands nothing on";
    EXPECT_EQ(model.groupsValue().value<SharedTaskGroups>(), shared);

    ScheduleFilters onlyP1;
    onlyP1.projectIds = {"p1"};
    model.setFilters(onlyP1);
    EXPECT_EQ(changes.count(), 2);
    ASSERT_EQ(model.filteredGroups().today.size(), 1u);
    EXPECT_EQ(model.totalCount(), 1);
    model.setGroups(TaskGroups{.today = {plan, write}});
    EXPECT_EQ(changes.count(), 2) << "the same tasks again, filtered the same";
}
