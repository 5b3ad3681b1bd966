#pragma once

#include "app/core/database/tables/notes.h"
#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"
#include "app/shared/widgets/pickers/note_picker.h"

#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

// The editor's "Linked notes": the notes linked to the task, live, with linking and unlinking written at
// once. Nothing shows before the first list arrives.
class TaskLinkedNotesModel : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Set once, before the model is attached.
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY changed)
    // The working note, which the picker leaves out too.
    Q_PROPERTY(QString workingNoteId READ workingNoteId WRITE setWorkingNoteId NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(orvel::NotePickerListModel* notes READ notes CONSTANT)
    // What "Link a note" leaves out: the working note and every note already linked.
    Q_PROPERTY(QStringList excludeIds READ excludeIds NOTIFY changed)
public:
    explicit TaskLinkedNotesModel(QObject* parent = nullptr);

    QString taskId() const { return taskId_; }
    void setTaskId(const QString& id);
    QString workingNoteId() const { return workingNoteId_; }
    void setWorkingNoteId(const QString& id);
    bool loaded() const { return loaded_; }
    NotePickerListModel* notes() const { return list_; }
    QStringList excludeIds() const;

    Q_INVOKABLE void link(const QString& noteId);
    Q_INVOKABLE void unlink(const QString& noteId);

signals:
    void changed();

protected:
    void bind(ProviderContainer& container) override;

private:
    QCoro::Task<void> runLink(QString noteId, bool linking);

    QString taskId_;
    QString workingNoteId_;
    bool loaded_ = false;
    QStringList linkedIds_;
    NotePickerListModel* list_;
};

} // namespace orvel
