#include "app/features/tasks/task_editor_store.h"

#include "app/core/database/app_database.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/project_routing_decisions_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"

namespace orvel {

namespace {

// Rolls back the new working note of a task that is gone.
struct TaskGoneError {};

class DatabaseTaskEditorStore final : public TaskEditorStore {
public:
    DatabaseTaskEditorStore(std::shared_ptr<AppDatabase> db, std::shared_ptr<TasksDao> tasks,
                            std::shared_ptr<NotesDao> notes,
                            std::shared_ptr<ProjectRoutingDecisionsDao> routing,
                            std::shared_ptr<TaskCommands> commands)
        : db_(std::move(db)), tasks_(std::move(tasks)), notes_(std::move(notes)),
          routing_(std::move(routing)), commands_(std::move(commands)) {}

    QCoro::Task<std::optional<TaskSeries>> seriesForTask(QString taskId) override {
        return tasks_->getSeriesForTask(taskId);
    }
    QCoro::Task<std::optional<Note>> noteById(QString noteId) override { return notes_->getNoteById(noteId); }
    QCoro::Task<void> createTask(TasksCompanion task) override {
        const auto commands = commands_;
        NewTask created{std::move(task), {}, std::nullopt};
        co_await commands->create(std::move(created));
    }
    QCoro::Task<void> createRecurringTask(TasksCompanion task, QString rule) override {
        const auto commands = commands_;
        NewTask created{std::move(task), {}, std::move(rule)};
        co_await commands->create(std::move(created));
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
        return commands_->update(std::move(writes));
    }

private:
    std::shared_ptr<AppDatabase> db_;
    std::shared_ptr<TasksDao> tasks_;
    std::shared_ptr<NotesDao> notes_;
    std::shared_ptr<ProjectRoutingDecisionsDao> routing_;
    std::shared_ptr<TaskCommands> commands_;
};

} // namespace

const Provider<std::shared_ptr<TaskEditorStore>> taskEditorStoreProvider{
    "taskEditorStoreProvider", [](Ref& ref) -> std::shared_ptr<TaskEditorStore> {
        return std::make_shared<DatabaseTaskEditorStore>(
            ref.watch(appDatabaseProvider), ref.watch(tasksDaoProvider), ref.watch(notesDaoProvider),
            ref.watch(projectRoutingDecisionsDaoProvider), ref.watch(taskCommandsProvider));
    }};

} // namespace orvel
