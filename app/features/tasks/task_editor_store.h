#pragma once

#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/task_series.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/state/provider.h"
#include "app/core/tasks/task_commands.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// Every write of one save in edit mode, run as one transaction (WaitingWrite is what saving the
// waiting-on block writes).
using TaskEditWrites = TaskEdit;

// The reads and writes of the task editor, so its rules can be checked without a database.
class TaskEditorStore {
public:
    virtual ~TaskEditorStore() = default;

    virtual QCoro::Task<std::optional<TaskSeries>> seriesForTask(QString taskId) = 0;
    virtual QCoro::Task<std::optional<Note>> noteById(QString noteId) = 0;
    virtual QCoro::Task<void> createTask(TasksCompanion task) = 0;
    virtual QCoro::Task<void> createRecurringTask(TasksCompanion task, QString rule) = 0;
    // All of the writes or none; false (and nothing written) when the task no longer exists.
    virtual QCoro::Task<bool> saveEdit(TaskEditWrites writes) = 0;
    virtual QCoro::Task<void> acknowledgeRouting(QString taskId) = 0;
    // A new note titled `title`, made the task's working note in the same transaction; none (and no note
    // left behind) when the task no longer exists.
    virtual QCoro::Task<std::optional<Note>> createWorkingNote(QString taskId, QString title) = 0;
    // Sets or clears the task's working note; false when the task no longer exists.
    virtual QCoro::Task<bool> setWorkingNote(QString taskId, std::optional<QString> noteId) = 0;
};

// The store over the app's database.
extern const Provider<std::shared_ptr<TaskEditorStore>> taskEditorStoreProvider;

} // namespace orvel
