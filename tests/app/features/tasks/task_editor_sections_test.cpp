// The task editor's sections, each driven through its model over a fresh database: the working note,
// the linked notes, the links and the work intervals.
#include "app/core/database/app_database.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/router/router.h"
#include "app/core/tasks/task_editor.h"
#include "app/core/timer/timer_controller.h"
#include "app/features/tasks/task_dialog_model.h"
#include "app/features/tasks/task_linked_notes_model.h"
#include "app/features/tasks/task_links_model.h"
#include "app/features/tasks/task_work_intervals_model.h"
#include "app/shared/widgets/layout/external_link.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "tests/support/app_intents.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_link_opener.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

std::shared_ptr<const RouteTable> notesRoutes() {
    return std::make_shared<const RouteTable>(
        std::vector<Route>{
            {.path = QStringLiteral("/today"), .page = QStringLiteral("TodayScreen")},
            {.path = QStringLiteral("/notes"),
             .page = QStringLiteral("NotesScreen"),
             .children = {{.path = QStringLiteral(":id"), .page = QStringLiteral("NoteScreen")}}}},
        QStringLiteral("/today"));
}

class TaskEditorSections : public ::testing::Test {
protected:
    // Tuesday 10 March 2026, two days after the clocks went forward in New York.
    ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2026, 3, 10, 9, 5, 40)};
    ScopedClock scopedClock_{clock_};
    QTemporaryDir dir{scratchTemplate()};
    std::shared_ptr<test::FakeLinkOpener> opener = std::make_shared<test::FakeLinkOpener>();
    ProviderContainer container{{test::appIntentsOverride(),
                                 appDataDirectoryProvider.overrideWithValue(dir.path()),
                                 routeTableProvider.overrideWithValue(notesRoutes()),
                                 urlOpenerProvider.overrideWithValue(opener->asUrlOpener())}};
    SnackBarMessenger messenger;

    TasksDao& tasks() { return *container.read(tasksDaoProvider); }
    NotesDao& notes() { return *container.read(notesDaoProvider); }
    TimeEntriesDao& entries() { return *container.read(timeEntriesDaoProvider); }
    AppDatabase& db() { return *container.read(appDatabaseProvider); }

    Task addTask(const QString& title, const std::optional<QString>& projectId = std::nullopt) {
        auto insert = TasksCompanion::insert(title);
        const QString id = genId();
        insert.id = id;
        insert.projectId = projectId;
        await(tasks().insertTask(insert));
        return *await(tasks().getTaskById(id));
    }
    QString addProject(const QString& name) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        await(container.read(projectsDaoProvider)->insertProject(project));
        return id;
    }
    // A row as stored, duration and all, so odd stored values can be set up.
    QString addEntry(const QString& taskId, const QDateTime& start, const std::optional<QDateTime>& end,
                     std::optional<qint64> duration) {
        auto entry = TimeEntriesCompanion::insert(start);
        const QString id = genId();
        entry.id = id;
        entry.taskId = taskId;
        entry.endedAt = end;
        entry.durationSeconds = duration;
        await(db().run([&db = db(), entry](SqlConnection& c) { c.insert(db.timeEntries(), entry); }));
        return id;
    }
    std::vector<TimeEntry> storedEntries(const QString& taskId) {
        return await(db().run([&db = db(), taskId](SqlConnection& c) {
            return c.select(db.timeEntries()).where(db.timeEntries().taskId == taskId).get();
        }));
    }
    qint64 noteCount() {
        return await(db().run([](SqlConnection& c) {
            return c.querySingle(QStringLiteral("SELECT COUNT(*) AS n FROM notes")).integer(u"n");
        }));
    }
    // Lets every live query and write on its way arrive.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            await(db().run([](SqlConnection&) {}));
            drainEvents();
        }
    }

    std::unique_ptr<TaskWorkIntervalsModel> intervalsOf(const QString& taskId) {
        auto model = std::make_unique<TaskWorkIntervalsModel>();
        model->setTaskId(taskId);
        model->setMessenger(&messenger);
        model->attach(container);
        EXPECT_TRUE(waitUntil([&] { return model->loaded(); }));
        return model;
    }
    void saveDraft(TaskWorkIntervalsModel& model) {
        model.saveDraft();
        ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }));
        settle();
    }
};

// ---- Work intervals -------------------------------------------------------------------------------

TEST_F(TaskEditorSections, AddingProposesTheHalfHourUpToNowAndFilesItUnderTheChosenProject) {
    const QString saved = addProject(QStringLiteral("Saved"));
    const QString chosen = addProject(QStringLiteral("Chosen"));
    const Task task = addTask(QStringLiteral("Review the budget"), saved);
    auto model = intervalsOf(task.id);
    QAbstractItemModelTester tester(model->intervals());
    EXPECT_TRUE(model->showEmpty());
    EXPECT_EQ(model->totalText(), "");

    // The editor's selection counts, saved or not.
    model->setProjectId(chosen);
    model->startAdding();
    EXPECT_TRUE(model->adding());
    EXPECT_FALSE(model->showEmpty());
    EXPECT_EQ(model->draftStart(), local(2026, 3, 10, 8, 35));
    EXPECT_EQ(model->draftStop(), local(2026, 3, 10, 9, 5));
    EXPECT_EQ(model->startTimeText(), "8:35 AM");
    EXPECT_EQ(model->stopDayText(), "Tue, Mar 10");
    EXPECT_EQ(model->draftError(), "");
    saveDraft(*model);

    EXPECT_FALSE(model->adding());
    const auto stored = storedEntries(task.id);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].projectId, chosen);
    EXPECT_EQ(stored[0].startedAt, local(2026, 3, 10, 8, 35));
    EXPECT_EQ(stored[0].endedAt, local(2026, 3, 10, 9, 5));
    ASSERT_EQ(model->intervals()->rowCount(), 1);
    EXPECT_EQ(model->totalText(), "30m");
}

TEST_F(TaskEditorSections, AddingNearMidnightReachesBackIntoTheDayBefore) {
    // Havana moves its clocks from midnight straight to one on 8 March 2026.
    ScopedTimeZone havana("America/Havana");
    clock_.set(QDateTime(QDate(2026, 3, 8), QTime(1, 10), Qt::LocalTime));
    const Task task = addTask(QStringLiteral("Night shift"));
    auto model = intervalsOf(task.id);
    model->startAdding();
    EXPECT_EQ(model->startDayText(), "Sat, Mar 7");
    EXPECT_EQ(model->startTimeText(), "11:40 PM");
    EXPECT_EQ(model->stopDayText(), "Sun, Mar 8");
    EXPECT_EQ(model->stopTimeText(), "1:10 AM");
    EXPECT_EQ(model->draftStart().secsTo(model->draftStop()), 30 * 60);
}

TEST_F(TaskEditorSections, RowsAndTheTotalCountFinishedTimeOnly) {
    const Task task = addTask(QStringLiteral("Ship the release"));
    const QString running = addEntry(task.id, local(2026, 3, 10, 8, 45), std::nullopt, std::nullopt);
    const QString finished = addEntry(task.id, local(2026, 3, 10, 6, 0), local(2026, 3, 10, 7, 30), 5400);
    // No stored duration: start to end counts (20 minutes).
    addEntry(task.id, local(2026, 3, 9, 13, 0), local(2026, 3, 9, 13, 20), std::nullopt);
    // A stored negative duration is skipped.
    addEntry(task.id, local(2026, 3, 9, 10, 0), local(2026, 3, 9, 9, 0), -3600);
    auto model = intervalsOf(task.id);
    QAbstractItemModelTester tester(model->intervals());

    EXPECT_EQ(model->totalText(), "1h 50m");
    const auto& rows = model->intervals()->rows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (WorkIntervalRow{running, true, "8:45 AM", "Tue, Mar 10", "", false}));
    EXPECT_EQ(rows[1],
              (WorkIntervalRow{finished, false, "6:00 AM – 7:30 AM", "Tue, Mar 10", "1h 30m", false}));
    EXPECT_EQ(rows[2].durationText, "20m");
    EXPECT_EQ(rows[3].durationText, "0s");

    model->startEditing(running);
    EXPECT_EQ(model->editingId(), "") << "a running interval has no editor";

    // Only a running interval: nothing to total.
    const Task other = addTask(QStringLiteral("Other"));
    addEntry(other.id, local(2026, 3, 10, 9, 0), std::nullopt, std::nullopt);
    auto runningOnly = intervalsOf(other.id);
    EXPECT_EQ(runningOnly->totalText(), "");
    EXPECT_FALSE(runningOnly->showEmpty());
}

TEST_F(TaskEditorSections, OneIntervalIsEditedOrAddedAtATimeAndAnEditIsWrittenBack) {
    const Task task = addTask(QStringLiteral("Write the report"));
    const QString first = addEntry(task.id, local(2026, 3, 10, 6, 0), local(2026, 3, 10, 7, 0), 3600);
    const QString second = addEntry(task.id, local(2026, 3, 9, 6, 0), local(2026, 3, 9, 7, 0), 3600);
    auto model = intervalsOf(task.id);

    model->startAdding();
    model->startEditing(first);
    EXPECT_FALSE(model->adding());
    EXPECT_EQ(model->editingId(), first);
    EXPECT_TRUE(model->intervals()->rows()[0].editing);
    EXPECT_EQ(model->startTimeText(), "6:00 AM");
    model->startAdding();
    EXPECT_TRUE(model->adding());
    EXPECT_EQ(model->editingId(), "");

    model->startEditing(second);
    // A time keeps the day; a day keeps the time.
    model->pickStopTime(QStringLiteral("08:15"));
    model->pickStartDay(QStringLiteral("2026-03-08"));
    EXPECT_EQ(model->draftStart(), local(2026, 3, 8, 6, 0));
    EXPECT_EQ(model->draftStop(), local(2026, 3, 9, 8, 15));
    saveDraft(*model);

    EXPECT_EQ(model->editingId(), "");
    const auto stored = storedEntries(task.id);
    ASSERT_EQ(stored.size(), 2u) << "an edit adds nothing";
    const auto edited =
        std::find_if(stored.begin(), stored.end(), [&](const TimeEntry& e) { return e.id == second; });
    ASSERT_NE(edited, stored.end());
    EXPECT_EQ(edited->startedAt, local(2026, 3, 8, 6, 0));
    EXPECT_EQ(edited->endedAt, local(2026, 3, 9, 8, 15));
}

TEST_F(TaskEditorSections, AnIntervalThatDoesNotEndAfterItStartsCannotBeSaved) {
    const Task task = addTask(QStringLiteral("Write the report"));
    auto model = intervalsOf(task.id);
    model->startAdding();
    model->pickStopTime(QStringLiteral("08:35"));
    EXPECT_EQ(model->draftError(), "Stop time must be after the start time.");
    EXPECT_FALSE(model->canSave());
    saveDraft(*model);
    EXPECT_TRUE(model->adding());
    EXPECT_TRUE(storedEntries(task.id).empty());

    model->pickStopTime(QStringLiteral("08:36"));
    EXPECT_EQ(model->draftError(), "");
    EXPECT_TRUE(model->canSave());
}

TEST_F(TaskEditorSections, AFailedSaveKeepsTheEditorOpenWithItsReason) {
    const Task task = addTask(QStringLiteral("Write the report"));
    auto model = intervalsOf(task.id);
    // A project deleted while the editor is open refuses the insert.
    model->setProjectId(genId());
    model->startAdding();
    saveDraft(*model);
    EXPECT_TRUE(model->adding());
    EXPECT_FALSE(model->saving());
    EXPECT_EQ(model->draftError(), "The interval couldn't be saved. Try again.");
    EXPECT_TRUE(model->canSave()) << "it may be tried again";

    model->setProjectId(QString());
    saveDraft(*model);
    EXPECT_FALSE(model->adding());
    EXPECT_EQ(storedEntries(task.id).size(), 1u);
}

TEST_F(TaskEditorSections, DeletingAsksByStateAndRemovesTheRow) {
    const Task task = addTask(QStringLiteral("Write the report"));
    const QString running = addEntry(task.id, local(2026, 3, 10, 8, 45), std::nullopt, std::nullopt);
    const QString finished = addEntry(task.id, local(2026, 3, 10, 6, 0), local(2026, 3, 10, 7, 0), 3600);
    auto model = intervalsOf(task.id);

    const QVariantMap runningQuestion = model->deleteQuestion(running);
    EXPECT_EQ(runningQuestion["title"].toString(), "Delete running interval?");
    EXPECT_EQ(runningQuestion["text"].toString(),
              "This interval is still running. Deleting it stops tracking and discards "
              "the in-progress time. This can’t be undone.");
    const QVariantMap finishedQuestion = model->deleteQuestion(finished);
    EXPECT_EQ(finishedQuestion["title"].toString(), "Delete work interval?");
    EXPECT_EQ(finishedQuestion["text"].toString(),
              "This removes the tracked time for this interval. This can’t be undone.");

    model->startEditing(finished);
    model->deleteInterval(finished);
    ASSERT_TRUE(waitUntil([&] { return !model->isBusy(); }));
    settle();
    EXPECT_EQ(model->editingId(), "") << "the editor of a deleted interval goes with it";
    ASSERT_EQ(model->intervals()->rowCount(), 1);
    EXPECT_EQ(model->intervals()->rows()[0].id, running);
    EXPECT_EQ(storedEntries(task.id).size(), 1u);
}

TEST_F(TaskEditorSections, DeletingTheTimedIntervalStopsTheTimerWithoutWritingAnother) {
    const Task task = addTask(QStringLiteral("Write the report"));
    const QString finished = addEntry(task.id, local(2026, 3, 10, 6, 0), local(2026, 3, 10, 7, 0), 3600);
    TimerController& timer = container.notifier(timerControllerProvider);
    ASSERT_TRUE(waitUntil([&] { return timer.restored().isReady(); }));
    await(timer.start(task.id));
    ASSERT_TRUE(timer.current());
    ASSERT_TRUE(timer.current()->entryId);
    const QString running = *timer.current()->entryId;
    auto model = intervalsOf(task.id);

    model->deleteInterval(finished);
    ASSERT_TRUE(waitUntil([&] { return !model->isBusy(); }));
    settle();
    EXPECT_TRUE(timer.current()) << "another interval leaves the timer running";

    model->deleteInterval(running);
    ASSERT_TRUE(waitUntil([&] { return !model->isBusy(); }));
    settle();
    EXPECT_FALSE(timer.current());
    EXPECT_TRUE(storedEntries(task.id).empty()) << "stopping wrote no closing entry";
}

// ---- Working note ---------------------------------------------------------------------------------

class WorkingNote : public TaskEditorSections {
protected:
    std::unique_ptr<TaskDialogModel> model;
    std::optional<QVariant> result;

    void open(const Task& task) {
        model = std::make_unique<TaskDialogModel>();
        model->setTask(taskDialogProperties(task).value(QStringLiteral("task")));
        QObject::connect(model.get(), &TaskDialogModel::finished, [this](const QVariant& r) { result = r; });
        model->attach(container);
        wait();
    }
    void wait() {
        ASSERT_TRUE(waitUntil([&] { return !model->isBusy(); }));
        drainEvents();
    }
    std::optional<QString> storedNoteId(const QString& taskId) {
        return await(tasks().getTaskById(taskId))->noteId;
    }
};

TEST_F(WorkingNote, AddNoteCreatesANoteTitledAsStoredAndLinksIt) {
    const Task task = addTask(QStringLiteral("Plan the offsite"));
    open(task);
    EXPECT_EQ(model->workingNoteId(), "");
    model->setTitle(QStringLiteral("Typed but not saved"));
    model->addNote();
    EXPECT_TRUE(model->noteBusy());
    model->addNote(); // ignored while busy
    wait();

    EXPECT_FALSE(model->noteBusy());
    EXPECT_EQ(model->workingNoteTitle(), "Plan the offsite");
    EXPECT_EQ(storedNoteId(task.id), model->workingNoteId());
    EXPECT_EQ(noteCount(), 1);
    EXPECT_EQ(model->noteError(), "");
}

TEST_F(WorkingNote, AddNoteForATaskThatIsGoneLeavesNoNoteBehind) {
    const Task task = addTask(QStringLiteral("Plan the offsite"));
    open(task);
    await(tasks().deleteTask(task.id));
    model->addNote();
    wait();
    EXPECT_FALSE(model->noteBusy());
    EXPECT_EQ(model->workingNoteId(), "");
    EXPECT_EQ(model->noteError(), "This task no longer exists.");
    EXPECT_EQ(noteCount(), 0);
}

TEST_F(WorkingNote, LinkingDetachingAndOpeningTheNote) {
    const Task task = addTask(QStringLiteral("Plan the offsite"));
    const Note untitled = await(notes().createNote(QString()));
    open(task);

    model->linkExistingNote(untitled.id);
    wait();
    EXPECT_EQ(model->workingNoteId(), untitled.id);
    EXPECT_EQ(model->workingNoteTitle(), "Untitled note");
    EXPECT_EQ(storedNoteId(task.id), untitled.id);

    model->detachNote();
    wait();
    EXPECT_EQ(model->workingNoteId(), "");
    EXPECT_EQ(storedNoteId(task.id), std::nullopt);
    EXPECT_TRUE(await(notes().getNoteById(untitled.id))) << "detaching keeps the note";

    const Subscription keep = container.listen(routerProvider, [](const auto&) {});
    model->openNote(untitled.id);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->isValid()) << "the editor closes unsaved";
    EXPECT_EQ(container.read(routerProvider)->location(), "/notes/" + untitled.id);
}

// ---- Linked notes ---------------------------------------------------------------------------------

TEST_F(TaskEditorSections, LinkedNotesAreLiveAndThePickerLeavesOutWhatIsLinked) {
    const Note working = await(notes().createNote(QStringLiteral("Working")));
    const Note spec = await(notes().createNote(QStringLiteral("Design brief")));
    const Note other = await(notes().createNote(QStringLiteral("Other")));
    const Task task = addTask(QStringLiteral("Plan the offsite"));
    await(tasks().linkNoteToTask(task.id, spec.id));

    TaskLinkedNotesModel model;
    model.setTaskId(task.id);
    model.setWorkingNoteId(working.id);
    model.attach(container);
    EXPECT_FALSE(model.loaded()) << "nothing shows before the first list";
    ASSERT_TRUE(waitUntil([&] { return model.loaded(); }));
    QAbstractItemModelTester tester(model.notes());
    ASSERT_EQ(model.notes()->rowCount(), 1);
    EXPECT_EQ(model.excludeIds(), (QStringList{working.id, spec.id}));

    model.link(other.id);
    ASSERT_TRUE(waitUntil([&] { return model.notes()->rowCount() == 2; }));
    model.unlink(spec.id);
    ASSERT_TRUE(waitUntil([&] { return model.notes()->rowCount() == 1; }));
    EXPECT_EQ(model.notes()->data(model.notes()->index(0), NotePickerListModel::IdRole).toString(), other.id);
    EXPECT_EQ(model.excludeIds(), (QStringList{working.id, other.id}));
    EXPECT_TRUE(await(notes().getNoteById(spec.id))) << "unlinking keeps the note";
}

// ---- Links ----------------------------------------------------------------------------------------

TEST_F(TaskEditorSections, LinksShowAsChipsAndOnlyWebAddressesOpen) {
    const QString project = addProject(QStringLiteral("Payments"));
    const Task bare = addTask(QStringLiteral("No links"), project);
    const Task task = addTask(QStringLiteral("Fix the refund"), project);
    struct LinkCase {
        ExternalLinkType type;
        const char* title;
        const char* url;
        const char* externalId;
    };
    const LinkCase links[] = {
        {ExternalLinkType::jira, "Refunds fail", "https://acme.atlassian.net/browse/PAY-12", "PAY-12"},
        {ExternalLinkType::url, "Runbook", "https://wiki.example.com/runbook", nullptr},
        {ExternalLinkType::github, "Fix", "file:///etc/passwd", "acme/pay#7"},
        {ExternalLinkType::confluence, "Script", "javascript:alert(1)", nullptr},
        {ExternalLinkType::linear, "Broken", "not a url", ""},
    };
    for (const LinkCase& l : links) {
        auto link =
            TaskLinksCompanion::insert(task.id, l.type, QString::fromUtf8(l.title), QString::fromUtf8(l.url));
        if (l.externalId) link.externalId = QString::fromUtf8(l.externalId);
        await(tasks().insertTaskLink(link));
    }

    TaskLinksModel none;
    none.setTask(QVariant::fromValue(bare));
    none.attach(container);
    settle();
    EXPECT_FALSE(none.hasLinks());
    EXPECT_FALSE(none.canUpdateSource());

    TaskLinksModel model;
    model.setTask(QVariant::fromValue(task));
    model.setMessenger(&messenger);
    model.attach(container);
    ASSERT_TRUE(waitUntil([&] { return model.hasLinks(); }));
    QAbstractItemModelTester tester(model.links());
    settle();
    EXPECT_TRUE(model.canUpdateSource()) << "the Jira ticket can learn of the completion";

    const std::vector<TaskLinkChip> expected = {
        {"ticket", "PAY-12", "https://acme.atlassian.net/browse/PAY-12"},
        {"url", "Runbook", "https://wiki.example.com/runbook"},
        {"github", "acme/pay#7", "file:///etc/passwd"},
        {"confluence", "Script", "javascript:alert(1)"},
        {"ticket", "Broken", "not a url"},
    };
    auto* chips = model.links();
    ASSERT_EQ(chips->rowCount(), int(expected.size()));
    for (int i = 0; i < chips->rowCount(); ++i) {
        const QModelIndex index = chips->index(i);
        EXPECT_EQ(chips->data(index, TaskLinkChipsModel::KindRole).toString(), expected[i].kind) << i;
        EXPECT_EQ(chips->data(index, TaskLinkChipsModel::HeadlineRole).toString(), expected[i].headline) << i;
        EXPECT_EQ(chips->data(index, TaskLinkChipsModel::UrlRole).toString(), expected[i].url) << i;
    }

    for (const TaskLinkChip& chip : expected) {
        messenger.hideCurrent();
        opener->opened.clear();
        model.open(chip.url);
        const bool web = chip.url.startsWith(QStringLiteral("https://"));
        EXPECT_EQ(opener->opened.size(), web ? 1 : 0) << chip.url.toStdString();
        EXPECT_EQ(messenger.current() ? messenger.current()->text() : QString(),
                  web ? QString() : QStringLiteral("Couldn't open the link"))
            << chip.url.toStdString();
    }
}

} // namespace
