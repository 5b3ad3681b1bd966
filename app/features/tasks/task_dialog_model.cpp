#include "app/features/tasks/task_dialog_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/router/router.h"
#include "app/core/state/clock.h"
#include "app/core/tasks/task_editor.h"
#include "app/core/time/day_text.h"
#include "app/core/time/local_day.h"
#include "app/features/tasks/tasks_log.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QPointer>

namespace orvel {

namespace {

QString isoOf(const std::optional<QDate>& day) {
    return day ? day->toString(Qt::ISODate) : QString();
}

std::optional<QDate> dayOfIso(const QString& text) {
    const QDate day = QDate::fromString(text, Qt::ISODate);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

QString dayText(const std::optional<QDate>& day) {
    return day ? formatDayWithYear(*day) : QString();
}

const QString saveFailedText = QStringLiteral("The task couldn't be saved. Try again.");
const QString goneText = QStringLiteral("This task no longer exists.");
const QString noteFailedText = QStringLiteral("The working note couldn't be changed. Try again.");

} // namespace

TaskDialogModel::TaskDialogModel(QObject* parent) : ViewModel(parent) {}

QVariant TaskDialogModel::taskValue() const {
    return task_ ? QVariant::fromValue(*task_) : QVariant();
}

void TaskDialogModel::setTask(const QVariant& value) {
    // The editor opens on one row for its whole life.
    if (task_ || isAttached()) return;
    const std::optional<Task> task = taskFromDialogProperty(value);
    if (!task) return;
    task_ = task;
    title_ = task->title;
    projectId_ = task->projectId;
    scheduled_ = dayOfStored(task->scheduledDate);
    due_ = dayOfStored(task->dueDate);
    priority_ = task->priority;
    estimate_ = estimateText(task->estimatedDuration);
    description_ = task->description.value_or(QString());
    if (task->status == TaskStatus::waiting) {
        waitingKind_ = task->waitingOnKind;
        waitingText_ = task->waitingOn.value_or(QString());
        followUp_ = dayOfStored(task->followUpDate);
    }
    emit stateChanged();
}

void TaskDialogModel::bind(ProviderContainer&) {
    if (!task_) return;
    seriesLoading_ = true;
    runDetached(loadSeries(), QStringLiteral("Reading a task's repeat rule"));
    if (task_->noteId) {
        noteLoading_ = true;
        runDetached(loadNote(), QStringLiteral("Reading a task's working note"));
    }
    emit stateChanged();
}

QCoro::Task<void> TaskDialogModel::loadSeries() {
    QPointer<TaskDialogModel> self(this);
    const auto store = container().read(taskEditorStoreProvider);
    std::optional<TaskSeries> series;
    std::exception_ptr failure;
    try {
        series = co_await store->seriesForTask(task_->id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        // Saving without knowing the rule could end or fork the series by mistake: it stays impossible.
        qCWarning(lcTasks).noquote() << "Reading the task's repeat rule failed:" << exceptionDetails(failure);
        error_ = QStringLiteral("The task's repeat rule couldn't be read. Close the editor and try again.");
        emit stateChanged();
        co_return;
    }
    if (series) {
        rule_ = series->rule;
        loadedRule_ = series->rule;
    }
    seriesLoading_ = false;
    emit stateChanged();
}

QCoro::Task<void> TaskDialogModel::loadNote() {
    QPointer<TaskDialogModel> self(this);
    const auto store = container().read(taskEditorStoreProvider);
    std::optional<Note> note;
    try {
        note = co_await store->noteById(*task_->noteId);
    } catch (...) {
        qCWarning(lcTasks).noquote() << "Reading the task's working note failed:"
                                     << exceptionDetails(std::current_exception());
    }
    if (!self) co_return;
    workingNote_ = note;
    noteLoading_ = false;
    emit stateChanged();
}

QString TaskDialogModel::heading() const {
    return editMode() ? QStringLiteral("Edit task") : QStringLiteral("New task");
}

QString TaskDialogModel::submitText() const {
    return editMode() ? QStringLiteral("Save") : QStringLiteral("Add task");
}

void TaskDialogModel::setTitle(const QString& text) {
    if (text == title_) return;
    title_ = text;
    emit stateChanged();
}

QString TaskDialogModel::scheduledDay() const {
    return isoOf(scheduled_);
}

QString TaskDialogModel::scheduledText() const {
    return dayText(scheduled_);
}

QString TaskDialogModel::dueDay() const {
    return isoOf(due_);
}

QString TaskDialogModel::dueText() const {
    return dayText(due_);
}

QDate TaskDialogModel::anchorDay() const {
    return scheduled_ ? *scheduled_ : localDate(clockNow());
}

QStringList TaskDialogModel::repeatOptions() const {
    const QDateTime anchor = localMidnight(anchorDay());
    QStringList options;
    for (const TaskRepeat repeat :
         {TaskRepeat::none, TaskRepeat::daily, TaskRepeat::weekdays, TaskRepeat::weekly, TaskRepeat::monthly})
        options << describeRepeat(ruleFor(repeat, anchor));
    options << QStringLiteral("Custom…");
    return options;
}

QStringList TaskDialogModel::priorityLabels() const {
    return {QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High"),
            QStringLiteral("Urgent")};
}

QString TaskDialogModel::waitingKind() const {
    return waitingKind_ ? enumName(*waitingKind_) : QString();
}

void TaskDialogModel::setWaitingText(const QString& text) {
    if (text == waitingText_) return;
    waitingText_ = text;
    emit stateChanged();
}

QString TaskDialogModel::agentText() const {
    return waitingText_ + QStringLiteral(" is working on this");
}

QString TaskDialogModel::followUpDay() const {
    return isoOf(followUp_);
}

QString TaskDialogModel::followUpText() const {
    return dayText(followUp_);
}

void TaskDialogModel::setEstimate(const QString& text) {
    if (text == estimate_) return;
    estimate_ = text;
    emit stateChanged();
}

void TaskDialogModel::setDescription(const QString& text) {
    if (text == description_) return;
    description_ = text;
    emit stateChanged();
}

bool TaskDialogModel::canSubmit() const {
    return !title_.trimmed().isEmpty() && !saving_ && !seriesLoading_ && !gone_ && !askingScope_;
}

void TaskDialogModel::pickScheduledDay(const QString& day) {
    const auto picked = dayOfIso(day);
    if (!picked) return;
    scheduled_ = picked;
    // Weekly and monthly presets follow the day they repeat on; a custom rule stays as typed.
    if (preset_) rule_ = ruleFor(*preset_, localMidnight(*picked));
    emit stateChanged();
}

void TaskDialogModel::clearScheduledDay() {
    scheduled_.reset();
    emit stateChanged();
}

void TaskDialogModel::pickDueDay(const QString& day) {
    if (const auto picked = dayOfIso(day)) {
        due_ = picked;
        emit stateChanged();
    }
}

void TaskDialogModel::clearDueDay() {
    due_.reset();
    emit stateChanged();
}

void TaskDialogModel::pickRepeat(int index) {
    if (index < 0 || index > int(TaskRepeat::custom)) return;
    const auto repeat = TaskRepeat(index);
    if (repeat == TaskRepeat::custom) {
        emit customRepeatRequested(customRuleInitialText(rule_));
        return;
    }
    const QDate anchor = anchorDay();
    if (repeat != TaskRepeat::none) scheduled_ = anchor;
    rule_ = ruleFor(repeat, localMidnight(anchor));
    preset_ = repeat;
    emit stateChanged();
}

void TaskDialogModel::useCustomRule(const QString& rule) {
    if (rule.isEmpty()) return;
    rule_ = rule;
    preset_.reset();
    emit stateChanged();
}

void TaskDialogModel::chooseProject(const QString& projectId) {
    if (projectId_ == projectId)
        projectId_.reset();
    else
        projectId_ = projectId;
    emit stateChanged();
}

void TaskDialogModel::clearProject() {
    projectId_.reset();
    emit stateChanged();
}

void TaskDialogModel::choosePriority(int index) {
    if (index < 0 || index > int(TaskPriority::urgent)) return;
    priority_ = TaskPriority(index);
    emit stateChanged();
}

void TaskDialogModel::chooseWaitingKind(const QString& kind) {
    std::optional<WaitingOnKind> chosen;
    for (const WaitingOnKind k : {WaitingOnKind::person, WaitingOnKind::team, WaitingOnKind::ticket})
        if (enumName(k) == kind) chosen = k;
    if (!chosen && !kind.isEmpty()) return;
    // The agent's name is no answer to "Who or what?".
    if (waitingKind_ == WaitingOnKind::agent) waitingText_.clear();
    waitingKind_ = chosen;
    emit stateChanged();
}

void TaskDialogModel::takeBack() {
    waitingKind_.reset();
    emit stateChanged();
}

void TaskDialogModel::pickFollowUpDay(const QString& day) {
    if (const auto picked = dayOfIso(day)) {
        followUp_ = picked;
        emit stateChanged();
    }
}

void TaskDialogModel::clearFollowUpDay() {
    followUp_.reset();
    emit stateChanged();
}

TasksCompanion TaskDialogModel::buildUpdate() const {
    const QString description = description_.trimmed();
    TasksCompanion update;
    update.id = task_->id;
    update.title = title_.trimmed();
    update.projectId = projectId_;
    update.description = description.isEmpty() ? std::nullopt : std::optional<QString>(description);
    update.priority = priority_;
    update.dueDate = storedDay(due_);
    update.scheduledDate = storedDay(scheduled_);
    update.estimatedDuration = parseEstimate(estimate_);
    update.updatedAt = QDateTime::currentDateTime();
    return update;
}

void TaskDialogModel::submit() {
    if (!canSubmit()) return;
    if (!task_) {
        auto insert = TasksCompanion::insert(title_.trimmed());
        insert.projectId = projectId_;
        insert.scheduledDate = storedDay(scheduled_);
        insert.dueDate = storedDay(due_);
        runDetached(runCreate(insert, rule_), QStringLiteral("Adding a task"));
        return;
    }
    const TasksCompanion update = buildUpdate();
    if (rule_ && rule_ == loadedRule_ && sharedFieldsChanged(*task_, update)) {
        pendingUpdate_ = update;
        askingScope_ = true;
        emit stateChanged();
        emit scopeQuestionRequested();
        return;
    }
    startSave(update, EditScope::thisTask);
}

void TaskDialogModel::answerScope(int answer) {
    if (!askingScope_) return;
    askingScope_ = false;
    if (answer != 0 && answer != 1) {
        emit stateChanged();
        return;
    }
    startSave(pendingUpdate_, answer == 1 ? EditScope::future : EditScope::thisTask);
}

void TaskDialogModel::startSave(const TasksCompanion& update, EditScope scope) {
    const WaitingWrite waiting = waitingWrite(*task_, {waitingKind_, waitingText_, followUp_});
    runDetached(runSave(editWrites(update, rule_, loadedRule_, scope, waiting)),
                QStringLiteral("Saving a task"));
}

void TaskDialogModel::failSave(const std::exception_ptr& error) {
    qCWarning(lcTasks).noquote() << "Saving the task failed:" << exceptionDetails(error);
    error_ = saveFailedText;
    saving_ = false;
    emit stateChanged();
}

QCoro::Task<void> TaskDialogModel::runCreate(TasksCompanion insert, std::optional<QString> rule) {
    QPointer<TaskDialogModel> self(this);
    const auto store = container().read(taskEditorStoreProvider);
    saving_ = true;
    error_.clear();
    emit stateChanged();
    std::exception_ptr failure;
    try {
        if (rule)
            co_await store->createRecurringTask(insert, *rule);
        else
            co_await store->createTask(insert);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        failSave(failure);
        co_return;
    }
    saved_ = true;
    emit finished(true);
}

QCoro::Task<void> TaskDialogModel::runSave(TaskEditWrites writes) {
    QPointer<TaskDialogModel> self(this);
    const auto store = container().read(taskEditorStoreProvider);
    const QString id = task_->id;
    saving_ = true;
    error_.clear();
    emit stateChanged();
    bool saved = false;
    std::exception_ptr failure;
    try {
        saved = co_await store->saveEdit(writes);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        failSave(failure);
        co_return;
    }
    if (!saved) {
        gone_ = true;
        saving_ = false;
        error_ = goneText;
        emit stateChanged();
        co_return;
    }
    try {
        co_await store->acknowledgeRouting(id);
    } catch (...) {
        // The edit itself is stored; a routing note left pending only shows again next time.
        qCWarning(lcTasks).noquote() << "Acknowledging the task's project routing failed:"
                                     << exceptionDetails(std::current_exception());
    }
    if (!self) co_return;
    saved_ = true;
    emit finished(true);
}

QString TaskDialogModel::workingNoteTitle() const {
    if (!workingNote_) return {};
    return workingNote_->title.isEmpty() ? QStringLiteral("Untitled note") : workingNote_->title;
}

void TaskDialogModel::addNote() {
    if (!task_ || noteBusy_ || noteLoading_) return;
    runDetached(runAddNote(), QStringLiteral("Adding a task's working note"));
}

void TaskDialogModel::linkExistingNote(const QString& noteId) {
    if (!task_ || noteBusy_ || noteLoading_ || noteId.isEmpty()) return;
    runDetached(runSetNote(noteId), QStringLiteral("Linking a task's working note"));
}

void TaskDialogModel::detachNote() {
    if (!task_ || noteBusy_ || noteLoading_ || !workingNote_) return;
    runDetached(runSetNote(std::nullopt), QStringLiteral("Detaching a task's working note"));
}

void TaskDialogModel::openNote(const QString& noteId) {
    if (noteId.isEmpty() || (saving_ && !saved_)) return;
    const std::shared_ptr<Router> router = container().read(routerProvider);
    emit finished(QVariant());
    router->open(intents::noteOpen, {{QStringLiteral("id"), noteId}});
}

void TaskDialogModel::finishNoteWrite(const QString& failure) {
    noteBusy_ = false;
    noteError_ = failure;
    emit stateChanged();
}

QCoro::Task<void> TaskDialogModel::runAddNote() {
    QPointer<TaskDialogModel> self(this);
    const auto store = container().read(taskEditorStoreProvider);
    noteBusy_ = true;
    emit stateChanged();
    std::optional<Note> note;
    QString failure;
    try {
        note = co_await store->createWorkingNote(task_->id, task_->title);
        if (!note) failure = goneText;
    } catch (...) {
        qCWarning(lcTasks).noquote() << "Adding the task's working note failed:"
                                     << exceptionDetails(std::current_exception());
        failure = noteFailedText;
    }
    if (!self) co_return;
    if (note) workingNote_ = note;
    finishNoteWrite(failure);
}

QCoro::Task<void> TaskDialogModel::runSetNote(std::optional<QString> noteId) {
    QPointer<TaskDialogModel> self(this);
    const auto store = container().read(taskEditorStoreProvider);
    noteBusy_ = true;
    emit stateChanged();
    std::optional<Note> note;
    QString failure;
    try {
        if (!co_await store->setWorkingNote(task_->id, noteId))
            failure = goneText;
        else if (noteId)
            note = co_await store->noteById(*noteId);
    } catch (...) {
        qCWarning(lcTasks).noquote() << "Changing the task's working note failed:"
                                     << exceptionDetails(std::current_exception());
        failure = noteFailedText;
    }
    if (!self) co_return;
    if (failure.isEmpty()) workingNote_ = note;
    finishNoteWrite(failure);
}

} // namespace orvel
