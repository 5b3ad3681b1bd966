#include "app/features/tasks/task_editor_store.h"

#include "app/core/database/app_database.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/project_routing_decisions_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/sql/sql_error.h"
#include "app/core/state/clock.h"

namespace orvel {

namespace {

// Rolls back the new working note of a task that is gone.
struct TaskGoneError {};

class DatabaseTaskEditorStore final : public TaskEditorStore {
public:
    DatabaseTaskEditorStore(std::shared_ptr<AppDatabase> db, std::shared_ptr<TasksDao> tasks,
                            std::shared_ptr<NotesDao> notes,
                            std::shared_ptr<ProjectRoutingDecisionsDao> routing)
        : db_(std::move(db)), tasks_(std::move(tasks)), notes_(std::move(notes)),
          routing_(std::move(routing)) {}

    QCoro::Task<std::optional<TaskSeries>> seriesForTask(QString taskId) override {
        return tasks_->getSeriesForTask(taskId);
    }
    QCoro::Task<std::optional<Note>> noteById(QString noteId) override { return notes_->getNoteById(noteId); }
    QCoro::Task<void> insertTask(TasksCompanion task) override { co_await tasks_->insertTask(task); }
    QCoro::Task<void> insertRecurringTask(TasksCompanion task, QString rule) override {
        co_await tasks_->insertRecurringTask(task, rule);
    }
    QCoro::Task<void> acknowledgeRouting(QString taskId) override {
        co_await routing_->acknowledgeFor(RoutedEntityType::task, taskId);
    }

    QCoro::Task<std::optional<Note>> createWorkingNote(QString taskId, QString title) override {
        NotesCompanion note = NotesCompanion::insert(title);
        const QString noteId = genId();
        note.id = noteId;
        TasksCompanion link;
        link.noteId = noteId;
        link.updatedAt = QDateTime::currentDateTime();
        const std::shared_ptr<AppDatabase> db = db_;
        // Built in their own statements: GCC 12 mishandles temporaries inside a co_await expression.
        auto write = [db, taskId, note, link](SqlConnection& c) {
            const Note created = c.insertReturning(db->notes(), note);
            if (c.update(db->tasks(), link, db->tasks().id == taskId) == 0) throw TaskGoneError{};
            return created;
        };
        QCoro::Task<Note> pending = db->transaction(std::move(write));
        std::optional<Note> created;
        try {
            created = co_await std::move(pending);
        } catch (const TaskGoneError&) {
            created.reset();
        }
        co_return created;
    }
    QCoro::Task<bool> setWorkingNote(QString taskId, std::optional<QString> noteId) override {
        co_return co_await tasks_->setTaskNote(taskId, noteId) > 0;
    }

    QCoro::Task<bool> saveEdit(TaskEditWrites writes) override {
        const QDateTime now = clockNow();
        const std::shared_ptr<TasksDao> tasks = tasks_;
        return tasks->transaction([tasks, writes, now](SqlConnection& c) {
            const QString id = writes.update.id.value().value_or(QString());
            if (writes.seriesRule) {
                try {
                    tasks->updateRecurringTask(c, writes.update, *writes.seriesRule, now);
                } catch (const RowCountError&) {
                    return false; // the task is gone: nothing was written
                }
            } else if (!tasks->updateTask(c, writes.update)) {
                return false;
            }
            if (writes.stopRepeating) tasks->stopRepeating(c, id);
            switch (writes.waiting.change) {
            case WaitingWrite::Change::none:
                break;
            case WaitingWrite::Change::stop:
                tasks->stopWaiting(c, id, true, now);
                break;
            case WaitingWrite::Change::set:
                tasks->setWaiting(c, id, writes.waiting.kind, writes.waiting.text,
                                  WaitingOptions{.closeAgentRun = true, .followUp = writes.waiting.followUp},
                                  now);
                break;
            }
            return true;
        });
    }

private:
    std::shared_ptr<AppDatabase> db_;
    std::shared_ptr<TasksDao> tasks_;
    std::shared_ptr<NotesDao> notes_;
    std::shared_ptr<ProjectRoutingDecisionsDao> routing_;
};

} // namespace

const Provider<std::shared_ptr<TaskEditorStore>> taskEditorStoreProvider{
    "taskEditorStoreProvider", [](Ref& ref) -> std::shared_ptr<TaskEditorStore> {
        return std::make_shared<DatabaseTaskEditorStore>(
            ref.watch(appDatabaseProvider), ref.watch(tasksDaoProvider), ref.watch(notesDaoProvider),
            ref.watch(projectRoutingDecisionsDaoProvider));
    }};

} // namespace orvel
