#include "app/features/tasks/task_linked_notes_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/features/tasks/task_section_providers.h"
#include "app/features/tasks/tasks_log.h"
#include "app/shared/widgets/layout/snack_bar.h"

#include <QDebug>
#include <QLoggingCategory>

namespace orvel {

TaskLinkedNotesModel::TaskLinkedNotesModel(QObject* parent)
    : SnackBarViewModel(parent), list_(new NotePickerListModel(this)) {}

void TaskLinkedNotesModel::setTaskId(const QString& id) {
    // The section shows one task for its whole life.
    if (isAttached() || id == taskId_) return;
    taskId_ = id;
    emit changed();
}

void TaskLinkedNotesModel::setWorkingNoteId(const QString& id) {
    if (id == workingNoteId_) return;
    workingNoteId_ = id;
    emit changed();
}

QStringList TaskLinkedNotesModel::excludeIds() const {
    QStringList ids = linkedIds_;
    if (!workingNoteId_.isEmpty()) ids.prepend(workingNoteId_);
    return ids;
}

void TaskLinkedNotesModel::bind(ProviderContainer&) {
    if (taskId_.isEmpty()) return;
    watch(taskLinkedNotesProvider(taskId_), [this](const AsyncValue<std::vector<Note>>& notes) {
        if (!notes.hasValue()) return; // a failed read keeps what was shown
        QStringList ids;
        for (const Note& note : notes.value())
            ids << note.id;
        linkedIds_ = ids;
        list_->setEntries(notePickerEntries(notes.value(), {}));
        loaded_ = true;
        emit changed();
    });
}

void TaskLinkedNotesModel::link(const QString& noteId) {
    if (!isAttached() || taskId_.isEmpty() || noteId.isEmpty()) return;
    runDetached(runLink(noteId, true), QStringLiteral("Linking a note to a task"));
}

void TaskLinkedNotesModel::unlink(const QString& noteId) {
    if (!isAttached() || taskId_.isEmpty() || noteId.isEmpty()) return;
    runDetached(runLink(noteId, false), QStringLiteral("Unlinking a note from a task"));
}

QCoro::Task<void> TaskLinkedNotesModel::runLink(QString noteId, bool linking) {
    QPointer<TaskLinkedNotesModel> self(this);
    const auto tasks = container().read(tasksDaoProvider);
    try {
        if (linking)
            co_await tasks->linkNoteToTask(taskId_, noteId);
        else
            co_await tasks->unlinkNoteFromTask(taskId_, noteId);
    } catch (...) {
        qCWarning(lcTasks).noquote() << "Changing a task's linked notes failed:"
                                     << exceptionDetails(std::current_exception());
        if (self && self->messenger())
            self->messenger()->showSelfDismissing(linking ? QStringLiteral("Couldn't link the note")
                                                          : QStringLiteral("Couldn't unlink the note"));
    }
}

} // namespace orvel
