#pragma once

#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/state/view_model.h"
#include "app/core/time/task_recurrence.h"
#include "app/features/tasks/task_dialog_rules.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace orvel {

// The task editor: a new task (title, dates, repeat, project) or every editable field of an existing
// one, saved through the TaskEditorStore. Days go to and from QML as "yyyy-MM-dd" texts. It ends with
// `finished(true)` once saved; a failed save keeps everything typed and says why in `error`.
class TaskDialogModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The row to edit (set once, before the model is attached); none opens a new task.
    Q_PROPERTY(QVariant task READ taskValue WRITE setTask NOTIFY stateChanged)
    Q_PROPERTY(bool editMode READ editMode NOTIFY stateChanged)
    Q_PROPERTY(QString taskId READ taskId NOTIFY stateChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY stateChanged)
    Q_PROPERTY(QString submitText READ submitText NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY stateChanged)
    Q_PROPERTY(QString scheduledDay READ scheduledDay NOTIFY stateChanged)
    Q_PROPERTY(QString scheduledText READ scheduledText NOTIFY stateChanged)
    Q_PROPERTY(QString dueDay READ dueDay NOTIFY stateChanged)
    Q_PROPERTY(QString dueText READ dueText NOTIFY stateChanged)
    Q_PROPERTY(bool seriesLoading READ seriesLoading NOTIFY stateChanged)
    Q_PROPERTY(QString repeatText READ repeatText NOTIFY stateChanged)
    // The repeat menu's items in order; the last is "Custom…".
    Q_PROPERTY(QStringList repeatOptions READ repeatOptions NOTIFY stateChanged)
    Q_PROPERTY(QString projectId READ projectId NOTIFY stateChanged)
    Q_PROPERTY(QStringList priorityLabels READ priorityLabels CONSTANT)
    Q_PROPERTY(int priority READ priority NOTIFY stateChanged)
    // The waiting kind's name ("person", "team", "ticket", "agent"), or empty when not waiting.
    Q_PROPERTY(QString waitingKind READ waitingKind NOTIFY stateChanged)
    Q_PROPERTY(QString waitingText READ waitingText WRITE setWaitingText NOTIFY stateChanged)
    Q_PROPERTY(QString agentText READ agentText NOTIFY stateChanged)
    Q_PROPERTY(QString followUpDay READ followUpDay NOTIFY stateChanged)
    Q_PROPERTY(QString followUpText READ followUpText NOTIFY stateChanged)
    Q_PROPERTY(QString estimate READ estimate WRITE setEstimate NOTIFY stateChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY stateChanged)
    Q_PROPERTY(bool noteLoading READ noteLoading NOTIFY stateChanged)
    // The working note: its id (empty without one), its title as shown, and whether a write runs.
    Q_PROPERTY(QString workingNoteId READ workingNoteId NOTIFY stateChanged)
    Q_PROPERTY(QString workingNoteTitle READ workingNoteTitle NOTIFY stateChanged)
    Q_PROPERTY(bool noteBusy READ noteBusy NOTIFY stateChanged)
    // Why the last working-note change failed; empty once one succeeds.
    Q_PROPERTY(QString noteError READ noteError NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY stateChanged)
    // "Edit recurring task" is waiting for an answer (answerScope).
    Q_PROPERTY(bool askingScope READ askingScope NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
public:
    explicit TaskDialogModel(QObject* parent = nullptr);

    QVariant taskValue() const;
    void setTask(const QVariant& value);
    bool editMode() const { return task_.has_value(); }
    QString taskId() const { return task_ ? task_->id : QString(); }
    const std::optional<Task>& task() const { return task_; }
    QString heading() const;
    QString submitText() const;
    QString title() const { return title_; }
    void setTitle(const QString& text);
    QString scheduledDay() const;
    QString scheduledText() const;
    QString dueDay() const;
    QString dueText() const;
    bool seriesLoading() const { return seriesLoading_; }
    QString repeatText() const { return describeRepeat(rule_); }
    QStringList repeatOptions() const;
    const std::optional<QString>& rule() const { return rule_; }
    QString projectId() const { return projectId_.value_or(QString()); }
    QStringList priorityLabels() const;
    int priority() const { return int(priority_); }
    QString waitingKind() const;
    QString waitingText() const { return waitingText_; }
    void setWaitingText(const QString& text);
    QString agentText() const;
    QString followUpDay() const;
    QString followUpText() const;
    QString estimate() const { return estimate_; }
    void setEstimate(const QString& text);
    QString description() const { return description_; }
    void setDescription(const QString& text);
    bool noteLoading() const { return noteLoading_; }
    const std::optional<Note>& workingNote() const { return workingNote_; }
    QString workingNoteId() const { return workingNote_ ? workingNote_->id : QString(); }
    QString workingNoteTitle() const;
    bool noteBusy() const { return noteBusy_; }
    QString noteError() const { return noteError_; }
    bool saving() const { return saving_; }
    bool canSubmit() const;
    bool askingScope() const { return askingScope_; }
    QString error() const { return error_; }

    Q_INVOKABLE void pickScheduledDay(const QString& day);
    Q_INVOKABLE void clearScheduledDay();
    Q_INVOKABLE void pickDueDay(const QString& day);
    Q_INVOKABLE void clearDueDay();
    // An item of repeatOptions; "Custom…" asks for the custom-repeat dialog (customRepeatRequested).
    Q_INVOKABLE void pickRepeat(int index);
    // The normalised rule the custom-repeat dialog closed with.
    Q_INVOKABLE void useCustomRule(const QString& rule);
    // Tapping the selected project again clears it.
    Q_INVOKABLE void chooseProject(const QString& projectId);
    Q_INVOKABLE void clearProject();
    Q_INVOKABLE void choosePriority(int index);
    // "", "person", "team" or "ticket".
    Q_INVOKABLE void chooseWaitingKind(const QString& kind);
    // Ends an agent's wait when the task is saved.
    Q_INVOKABLE void takeBack();
    Q_INVOKABLE void pickFollowUpDay(const QString& day);
    Q_INVOKABLE void clearFollowUpDay();
    // The submit button and Enter in the title: ignored unless canSubmit.
    Q_INVOKABLE void submit();
    // -1 (Cancel or dismissed), 0 (This task) or 1 (This and future tasks).
    Q_INVOKABLE void answerScope(int answer);

    // The working note, written at once rather than on save; each is ignored while one runs.
    // "Add note": a new note titled with the task's stored title.
    Q_INVOKABLE void addNote();
    // "Link existing": the note picked.
    Q_INVOKABLE void linkExistingNote(const QString& noteId);
    // "Detach note": the note itself stays.
    Q_INVOKABLE void detachNote();
    // Closes the editor (unsaved, with no result) and goes to the note's page.
    Q_INVOKABLE void openNote(const QString& noteId);

    // A load or a save is running (tests wait on it).
    bool isBusy() const { return (saving_ && !saved_) || seriesLoading_ || noteLoading_ || noteBusy_; }

signals:
    void stateChanged();
    void finished(const QVariant& result);
    // Ask "Edit recurring task" and hand the answer to answerScope.
    void scopeQuestionRequested();
    // Open the custom-repeat dialog on this text.
    void customRepeatRequested(const QString& initialText);

protected:
    void bind(ProviderContainer& container) override;

private:
    QDate anchorDay() const;
    TasksCompanion buildUpdate() const;
    QCoro::Task<void> loadSeries();
    QCoro::Task<void> loadNote();
    QCoro::Task<void> runAddNote();
    QCoro::Task<void> runSetNote(std::optional<QString> noteId);
    void finishNoteWrite(const QString& failure);
    QCoro::Task<void> runCreate(TasksCompanion insert, std::optional<QString> rule);
    QCoro::Task<void> runSave(TaskEditWrites writes);
    void startSave(const TasksCompanion& update, EditScope scope);
    void failSave(const std::exception_ptr& error);

    std::optional<Task> task_;
    QString title_;
    QString estimate_;
    QString description_;
    QString waitingText_;
    std::optional<QString> projectId_;
    std::optional<QDate> scheduled_;
    std::optional<QDate> due_;
    TaskPriority priority_ = TaskPriority::medium;
    bool saving_ = false;
    bool gone_ = false;
    bool saved_ = false; // saving stays set after a save: the dialog closes
    bool noteLoading_ = false;
    std::optional<Note> workingNote_;
    bool noteBusy_ = false;
    QString noteError_;
    std::optional<QString> rule_;
    std::optional<QString> loadedRule_;
    std::optional<TaskRepeat> preset_;
    bool seriesLoading_ = false;
    std::optional<WaitingOnKind> waitingKind_;
    std::optional<QDate> followUp_;
    bool askingScope_ = false;
    TasksCompanion pendingUpdate_;
    QString error_;
};

} // namespace orvel
