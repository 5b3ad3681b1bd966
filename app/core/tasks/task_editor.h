#pragma once

// Opening the task editor from any screen. The dialog belongs to the tasks feature, which owns the intents
// "task/new" and "task/edit"; this is what callers need to open it and read its result.

#include "app/core/database/tables/tasks.h"

#include <QVariantMap>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

class RootNavigator;
class TasksDao;

// The dialog's name on the root navigator.
inline constexpr const char* taskDialogName = "TaskDialog";

// The properties the dialog opens with: none for a new task, the row itself ("task") for an edit.
QVariantMap taskDialogProperties(const std::optional<Task>& task);
// The row a dialog was opened on, or none (a new task, or something that is not a task row).
std::optional<Task> taskFromDialogProperty(const QVariant& value);

// Opens the editor for a new task; true when one was created, none otherwise.
QCoro::Task<std::optional<bool>> showCreateTaskDialog(std::shared_ptr<RootNavigator> navigator);
// Opens the editor on this row as it is (it is not read again); true when saved, none otherwise.
QCoro::Task<std::optional<bool>> showEditTaskDialog(std::shared_ptr<RootNavigator> navigator, Task task);
// Reads the task first; a task that is gone shows nothing.
QCoro::Task<std::optional<bool>> showEditTaskDialogById(std::shared_ptr<RootNavigator> navigator,
                                                        std::shared_ptr<TasksDao> tasks, QString taskId);

} // namespace orvel
