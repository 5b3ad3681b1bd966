// The task editor's rules, driven through its model against a store that records what it is asked.
#include "app/core/tasks/task_editor.h"
#include "app/core/time/local_day.h"
#include "app/features/tasks/custom_repeat_model.h"
#include "app/features/tasks/task_dialog_model.h"
#include "tests/app/features/tasks/fake_task_editor_store.h"
#include "tests/support/app_intents.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const QString weeklyOnFriday = QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=FR");

Task taskRow() {
    Task t;
    t.id = QStringLiteral("task-1");
    t.title = QStringLiteral("Write the report");
    t.status = TaskStatus::todo;
    t.priority = TaskPriority::medium;
    t.createdAt = local(2024, 3, 1, 9, 0);
    t.updatedAt = t.createdAt;
    return t;
}

TaskSeries seriesRow(const QString& rule) {
    TaskSeries s;
    s.id = QStringLiteral("series-1");
    s.rule = rule;
    s.anchorDate = local(2024, 3, 15);
    s.lastOccurrenceDate = s.anchorDate;
    s.title = QStringLiteral("Write the report");
    return s;
}

class TaskDialogModelTest : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    // Tuesday 12 March 2024, two days after the clocks went forward.
    TestClock clock_{local(2024, 3, 12, 10, 0)};
    ScopedClock scopedClock_{clock_};
    std::shared_ptr<FakeTaskEditorStore> store = std::make_shared<FakeTaskEditorStore>();
    ProviderContainer container{
        {test::appIntentsOverride(),
         taskEditorStoreProvider.overrideWithValue(std::static_pointer_cast<TaskEditorStore>(store))}};
    std::unique_ptr<TaskDialogModel> model;
    std::optional<QVariant> result;

    void open(const std::optional<Task>& task = std::nullopt) {
        model = std::make_unique<TaskDialogModel>();
        if (task) model->setTask(taskDialogProperties(task).value(QStringLiteral("task")));
        QObject::connect(model.get(), &TaskDialogModel::finished, [this](const QVariant& r) { result = r; });
        model->attach(container);
        settle();
    }
    void settle() {
        if (!store->seriesGate || store->seriesGate->isDone()) {
            ASSERT_TRUE(waitUntil([&] { return !model->isBusy(); }));
        }
        drainEvents();
    }
    void submit() {
        model->submit();
        settle();
    }
};

// ---- New mode -------------------------------------------------------------------------------------

TEST_F(TaskDialogModelTest, ANewTaskNeedsATitleAndStoresOnlyTitleProjectAndDays) {
    open();
    EXPECT_FALSE(model->editMode());
    EXPECT_EQ(model->heading(), "New task");
    EXPECT_EQ(model->submitText(), "Add task");
    model->setTitle(QStringLiteral("   "));
    EXPECT_FALSE(model->canSubmit());
    submit();
    EXPECT_EQ(store->writeCount(), 0) << "Enter on a title of spaces does nothing";

    model->setTitle(QStringLiteral("  Book the venue "));
    model->chooseProject(QStringLiteral("p1"));
    model->pickScheduledDay(QStringLiteral("2024-03-14"));
    model->pickDueDay(QStringLiteral("2024-03-20"));
    // Fields new mode never shows must not leak into the insert.
    model->setEstimate(QStringLiteral("2h"));
    model->setDescription(QStringLiteral("left over"));
    model->choosePriority(3);
    ASSERT_TRUE(model->canSubmit());
    submit();

    ASSERT_EQ(store->inserts.size(), 1u);
    TasksCompanion expected = TasksCompanion::insert(QStringLiteral("Book the venue"));
    expected.projectId = QStringLiteral("p1");
    expected.scheduledDate = local(2024, 3, 14);
    expected.dueDate = local(2024, 3, 20);
    EXPECT_EQ(store->inserts[0], expected);
    EXPECT_EQ(result, QVariant(true));
    EXPECT_TRUE(store->acknowledged.isEmpty());
    EXPECT_TRUE(store->recurringInserts.empty());
}

TEST_F(TaskDialogModelTest, ANewTaskWithARuleStartsASeries) {
    open();
    model->setTitle(QStringLiteral("Stand-up notes"));
    model->pickRepeat(int(TaskRepeat::daily));
    submit();
    ASSERT_EQ(store->recurringInserts.size(), 1u);
    EXPECT_EQ(store->recurringInserts[0].second, "RRULE:FREQ=DAILY");
    EXPECT_EQ(store->recurringInserts[0].first.scheduledDate, ColumnValue<QDateTime>(local(2024, 3, 12)));
    EXPECT_TRUE(store->inserts.empty());
    EXPECT_EQ(result, QVariant(true));
}

// ---- Repeat field ---------------------------------------------------------------------------------

TEST_F(TaskDialogModelTest, TheRepeatMenuNamesEachPresetForTheAnchorDay) {
    open();
    EXPECT_EQ(model->repeatOptions(), QStringList({"Does not repeat", "Daily", "Every weekday",
                                                   "Weekly on Tuesday", "Monthly on the 12th", "Custom…"}));
    model->pickScheduledDay(QStringLiteral("2024-03-31"));
    EXPECT_EQ(model->repeatOptions()[3], "Weekly on Sunday");
    EXPECT_EQ(model->repeatOptions()[4], "Monthly on the 31st (or last day)");
}

TEST_F(TaskDialogModelTest, PresetsFollowThePickedDayUntilACustomRuleIsChosen) {
    open();
    model->pickRepeat(int(TaskRepeat::weekly));
    EXPECT_EQ(model->scheduledDay(), "2024-03-12") << "weekly with no day starts today";
    EXPECT_EQ(model->rule(), "RRULE:FREQ=WEEKLY;BYDAY=TU");

    model->pickScheduledDay(QStringLiteral("2024-03-15"));
    EXPECT_EQ(model->rule(), weeklyOnFriday);
    EXPECT_EQ(model->repeatText(), "Weekly on Friday");

    model->clearScheduledDay();
    EXPECT_EQ(model->rule(), weeklyOnFriday) << "clearing the day leaves the rule";

    QSignalSpy asked(model.get(), &TaskDialogModel::customRepeatRequested);
    model->pickRepeat(int(TaskRepeat::custom));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0][0].toString(), "FREQ=WEEKLY;BYDAY=FR") << "opens on the rule without RRULE:";
    EXPECT_EQ(model->rule(), weeklyOnFriday) << "nothing changes until the dialog answers";

    model->useCustomRule(QStringLiteral("RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=FR"));
    model->pickScheduledDay(QStringLiteral("2024-03-18"));
    EXPECT_EQ(model->rule(), "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=FR");
    EXPECT_EQ(model->repeatText(), "FREQ=WEEKLY;INTERVAL=2;BYDAY=FR");

    model->pickRepeat(int(TaskRepeat::none));
    EXPECT_EQ(model->rule(), std::nullopt);
    EXPECT_EQ(model->scheduledDay(), "2024-03-18") << "Does not repeat keeps the day";
}

TEST(CustomRepeat, AcceptsOnlyRulesATaskCanRepeatBy) {
    ScopedTimeZone zone("America/New_York");
    struct Case {
        const char* text;
        const char* rule; // nullptr: rejected
    };
    const Case cases[] = {
        {"freq=weekly;interval=2;byday=fr", "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=FR"},
        {"RRULE:FREQ=MONTHLY;BYMONTHDAY=1", "RRULE:FREQ=MONTHLY;BYMONTHDAY=1"},
        {"FREQ=HOURLY", nullptr},
        {"", nullptr},
        {"every friday", nullptr},
    };
    for (const Case& c : cases) {
        CustomRepeatModel custom;
        QSignalSpy accepted(&custom, &CustomRepeatModel::accepted);
        custom.setText(QString::fromUtf8(c.text));
        custom.submit();
        if (c.rule) {
            ASSERT_EQ(accepted.size(), 1) << c.text;
            EXPECT_EQ(accepted[0][0].toString(), c.rule) << c.text;
            EXPECT_EQ(custom.error(), "") << c.text;
        } else {
            EXPECT_EQ(accepted.size(), 0) << c.text;
            EXPECT_EQ(custom.error(), "Not a recurrence rule Orvel can repeat a task by.") << c.text;
        }
    }
}

// ---- Edit mode ------------------------------------------------------------------------------------

TEST_F(TaskDialogModelTest, EditModeOpensFromTheRowAsItIs) {
    Task task = taskRow();
    task.scheduledDate = local(2024, 3, 14, 15, 40);
    task.dueDate = local(2024, 3, 20, 23, 59);
    task.estimatedDuration = 90;
    task.priority = TaskPriority::high;
    task.description = QStringLiteral("Numbers from finance");
    task.projectId = QStringLiteral("p1");
    // A wait left behind on a task that is no longer waiting is not shown.
    task.waitingOnKind = WaitingOnKind::person;
    task.waitingOn = QStringLiteral("Ada");
    open(task);
    EXPECT_EQ(model->heading(), "Edit task");
    EXPECT_EQ(model->submitText(), "Save");
    EXPECT_EQ(model->scheduledText(), "Thu, Mar 14, 2024");
    EXPECT_EQ(model->dueDay(), "2024-03-20");
    EXPECT_EQ(model->estimate(), "1h 30m");
    EXPECT_EQ(model->priority(), int(TaskPriority::high));
    EXPECT_EQ(model->projectId(), "p1");
    EXPECT_EQ(model->waitingKind(), "");
    EXPECT_EQ(model->waitingText(), "");

    task.status = TaskStatus::waiting;
    task.followUpDate = local(2024, 3, 18, 16, 0);
    open(task);
    EXPECT_EQ(model->waitingKind(), "person");
    EXPECT_EQ(model->waitingText(), "Ada");
    EXPECT_EQ(model->followUpText(), "Mon, Mar 18, 2024");
}

TEST_F(TaskDialogModelTest, NothingCanBeSavedUntilTheSeriesHasLoaded) {
    store->seriesGate.emplace();
    open(taskRow());
    EXPECT_TRUE(model->seriesLoading());
    EXPECT_FALSE(model->canSubmit());
    submit();
    EXPECT_EQ(store->writeCount(), 0);

    store->seriesGate->resolve(seriesRow(weeklyOnFriday));
    settle();
    EXPECT_FALSE(model->seriesLoading());
    EXPECT_EQ(model->repeatText(), "Weekly on Friday");
    EXPECT_TRUE(model->canSubmit());
}

TEST_F(TaskDialogModelTest, TheWorkingNoteIsReadWhenTheTaskHasOne) {
    Note note;
    note.id = QStringLiteral("n1");
    note.title = QStringLiteral("Report outline");
    store->note = note;
    Task task = taskRow();
    task.noteId = QStringLiteral("n1");
    open(task);
    EXPECT_FALSE(model->noteLoading());
    ASSERT_TRUE(model->workingNote());
    EXPECT_EQ(model->workingNote()->title, "Report outline");
}

TEST_F(TaskDialogModelTest, AnEditStoresExactlyTheEditorsFieldsAndAcknowledgesRouting) {
    Task task = taskRow();
    task.description = QStringLiteral("old");
    task.status = TaskStatus::inProgress;
    task.noteId = QStringLiteral("n1");
    open(task);
    model->setTitle(QStringLiteral(" Write the final report "));
    model->setDescription(QStringLiteral("   "));
    model->setEstimate(QStringLiteral("45 m"));
    model->chooseProject(QStringLiteral("p2"));
    model->pickScheduledDay(QStringLiteral("2024-03-13"));
    submit();

    ASSERT_EQ(store->edits.size(), 1u);
    const TaskEditWrites& writes = store->edits[0];
    EXPECT_EQ(writes.seriesRule, std::nullopt);
    EXPECT_FALSE(writes.stopRepeating);
    EXPECT_EQ(writes.waiting, WaitingWrite{});
    TasksCompanion expected;
    expected.id = QStringLiteral("task-1");
    expected.title = QStringLiteral("Write the final report");
    expected.projectId = QStringLiteral("p2");
    expected.description = std::nullopt; // present, as NULL
    expected.priority = TaskPriority::medium;
    expected.dueDate = std::nullopt;
    expected.scheduledDate = local(2024, 3, 13);
    expected.estimatedDuration = 45;
    expected.updatedAt = writes.update.updatedAt;
    EXPECT_TRUE(writes.update.updatedAt.isPresent());
    EXPECT_EQ(writes.update, expected);
    EXPECT_EQ(store->acknowledged, QStringList({"task-1"}));
    EXPECT_EQ(result, QVariant(true));
}

TEST_F(TaskDialogModelTest, RecurringEditsGoToTheOccurrenceOrTheSeries) {
    struct Case {
        const char* name;
        std::function<void(TaskDialogModel&)> edit;
        bool asks;
        int answer; // to the question, when asked
        int writes; // edits stored
        std::optional<QString> seriesRule;
        bool stopRepeating;
    };
    const Case cases[] = {
        {"only the due date", [](TaskDialogModel& m) { m.pickDueDay(QStringLiteral("2024-03-22")); }, false,
         0, 1, std::nullopt, false},
        {"title, this task", [](TaskDialogModel& m) { m.setTitle(QStringLiteral("Send the report")); }, true,
         0, 1, std::nullopt, false},
        {"title, this and future", [](TaskDialogModel& m) { m.setTitle(QStringLiteral("Send the report")); },
         true, 1, 1, weeklyOnFriday, false},
        {"title, cancelled", [](TaskDialogModel& m) { m.setTitle(QStringLiteral("Send the report")); }, true,
         -1, 0, std::nullopt, false},
        {"does not repeat", [](TaskDialogModel& m) { m.pickRepeat(int(TaskRepeat::none)); }, false, 0, 1,
         std::nullopt, true},
        {"a new rule", [](TaskDialogModel& m) { m.pickRepeat(int(TaskRepeat::daily)); }, false, 0, 1,
         QStringLiteral("RRULE:FREQ=DAILY"), false},
    };
    for (const Case& c : cases) {
        store = std::make_shared<FakeTaskEditorStore>();
        store->series = seriesRow(weeklyOnFriday);
        ProviderContainer scoped{
            {test::appIntentsOverride(),
             taskEditorStoreProvider.overrideWithValue(std::static_pointer_cast<TaskEditorStore>(store))}};
        // The model goes before its container.
        const auto dropModel = qScopeGuard([this] { model.reset(); });
        result.reset();
        model = std::make_unique<TaskDialogModel>();
        Task task = taskRow();
        task.seriesId = QStringLiteral("series-1");
        task.scheduledDate = local(2024, 3, 15);
        model->setTask(QVariant::fromValue(task));
        QObject::connect(model.get(), &TaskDialogModel::finished, [this](const QVariant& r) { result = r; });
        QSignalSpy asked(model.get(), &TaskDialogModel::scopeQuestionRequested);
        model->attach(scoped);
        settle();

        c.edit(*model);
        submit();
        EXPECT_EQ(asked.size(), c.asks ? 1 : 0) << c.name;
        if (c.asks) {
            EXPECT_TRUE(model->askingScope()) << c.name;
            EXPECT_EQ(store->writeCount(), 0) << c.name << ": nothing before the answer";
            model->answerScope(c.answer);
            settle();
        }
        ASSERT_EQ(int(store->edits.size()), c.writes) << c.name;
        if (c.writes == 0) {
            EXPECT_FALSE(result) << c.name << ": the editor stays open";
            EXPECT_TRUE(model->canSubmit()) << c.name;
            continue;
        }
        EXPECT_EQ(store->edits[0].seriesRule, c.seriesRule) << c.name;
        EXPECT_EQ(store->edits[0].stopRepeating, c.stopRepeating) << c.name;
        EXPECT_EQ(result, QVariant(true)) << c.name;
    }
}

TEST_F(TaskDialogModelTest, TheWaitingBlockIsWrittenOnlyWhenItChanged) {
    Task waiting = taskRow();
    waiting.status = TaskStatus::waiting;
    waiting.waitingOnKind = WaitingOnKind::person;
    waiting.waitingOn = QStringLiteral("Ada");
    waiting.followUpDate = local(2024, 3, 18);
    Task agent = waiting;
    agent.waitingOnKind = WaitingOnKind::agent;
    agent.waitingOn = QStringLiteral("Claude");
    const Task idle = taskRow();

    struct Case {
        const char* name;
        Task task;
        std::function<void(TaskDialogModel&)> edit;
        WaitingWrite expected;
        QString textAfterEdit = {};
    };
    const Case cases[] = {
        {"kind cleared",
         waiting,
         [](TaskDialogModel& m) { m.chooseWaitingKind({}); },
         {WaitingWrite::Change::stop}},
        {"text emptied",
         waiting,
         [](TaskDialogModel& m) { m.setWaitingText(QStringLiteral("  ")); },
         {WaitingWrite::Change::stop}},
        {"unchanged", waiting, [](TaskDialogModel&) {}, {}},
        {"agent's wait", agent, [](TaskDialogModel& m) { m.setTitle(QStringLiteral("Renamed")); }, {}},
        {"taken back from the agent",
         agent,
         [](TaskDialogModel& m) { m.takeBack(); },
         {WaitingWrite::Change::stop}},
        {"ticket after the agent",
         agent,
         [](TaskDialogModel& m) { m.chooseWaitingKind(QStringLiteral("ticket")); },
         {WaitingWrite::Change::stop},
         QString()},
        {"new person wait",
         idle,
         [](TaskDialogModel& m) {
             m.chooseWaitingKind(QStringLiteral("person"));
             m.setWaitingText(QStringLiteral(" Grace "));
             m.pickFollowUpDay(QStringLiteral("2024-03-19"));
         },
         {WaitingWrite::Change::set, WaitingOnKind::person, QStringLiteral("Grace"), local(2024, 3, 19)}},
        {"follow-up moved",
         waiting,
         [](TaskDialogModel& m) { m.pickFollowUpDay(QStringLiteral("2024-03-21")); },
         {WaitingWrite::Change::set, WaitingOnKind::person, QStringLiteral("Ada"), local(2024, 3, 21)}},
        {"not waiting, nothing chosen", idle, [](TaskDialogModel&) {}, {}},
    };
    for (const Case& c : cases) {
        store->edits.clear();
        open(c.task);
        c.edit(*model);
        if (QString(c.name) == "ticket after the agent") {
            EXPECT_EQ(model->waitingText(), c.textAfterEdit) << c.name << ": the agent's name is not kept";
        }
        submit();
        ASSERT_EQ(store->edits.size(), 1u) << c.name;
        EXPECT_EQ(store->edits[0].waiting, c.expected) << c.name;
    }
}

TEST_F(TaskDialogModelTest, AFailedSaveKeepsTheEditorOpenWithWhatWasTyped) {
    open(taskRow());
    model->setTitle(QStringLiteral("Write the final report"));
    store->failWrites = true;
    submit();
    EXPECT_FALSE(result);
    EXPECT_FALSE(model->saving());
    EXPECT_EQ(model->error(), "The task couldn't be saved. Try again.");
    EXPECT_EQ(model->title(), "Write the final report");
    EXPECT_TRUE(model->canSubmit());

    store->failWrites = false;
    submit();
    EXPECT_EQ(result, QVariant(true));
    EXPECT_EQ(model->error(), "");
}

TEST_F(TaskDialogModelTest, ATaskDeletedMeanwhileIsNotReportedAsSaved) {
    open(taskRow());
    store->taskExists = false;
    model->setTitle(QStringLiteral("Write the final report"));
    submit();
    EXPECT_FALSE(result);
    EXPECT_EQ(model->error(), "This task no longer exists.");
    EXPECT_FALSE(model->canSubmit());
    EXPECT_TRUE(store->acknowledged.isEmpty());
}

TEST(TaskEstimate, ParsesHoursAndMinutes) {
    struct Case {
        const char* text;
        std::optional<qint64> minutes;
    };
    const Case cases[] = {
        {"1h 30m", 90},         {"90", 90},           {"2H", 120},
        {"45 m", 45},           {"1h30", 90},         {"0h", std::nullopt},
        {"", std::nullopt},     {"  ", std::nullopt}, {"soon", std::nullopt},
        {"1.5h", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseEstimate(QString::fromUtf8(c.text)), c.minutes) << c.text;
    EXPECT_EQ(estimateText(45), "45m");
    EXPECT_EQ(estimateText(120), "2h");
    EXPECT_EQ(estimateText(90), "1h 30m");
    EXPECT_EQ(estimateText(std::nullopt), "");
}

TEST(TaskDays, StoredDaysKeepTheirCalendarDayWhereMidnightIsSkipped) {
    // Havana moves its clocks at midnight: 10 March 2024 starts at 01:00.
    ScopedTimeZone zone("America/Havana");
    const QDate jump(2024, 3, 10);
    const auto stored = storedDay(jump);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, localMidnight(jump));
    EXPECT_EQ(dayOfStored(stored), jump);
    EXPECT_EQ(dayOfStored(local(2024, 3, 10, 23, 30)), jump);
    EXPECT_EQ(dayOfStored(std::nullopt), std::nullopt);
}

} // namespace
