#include "app/features/tasks/task_work_intervals_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/time/current_time.h"
#include "app/core/time/day_text.h"
#include "app/core/time/local_day.h"
#include "app/core/time/tracked_time.h"
#include "app/core/timer/timer_controller.h"
#include "app/features/tasks/task_section_providers.h"
#include "app/features/tasks/tasks_log.h"
#include "app/shared/widgets/layout/snack_bar.h"

#include <QDebug>
#include <QLoggingCategory>

namespace orvel {

namespace {

const QString intervalSaveFailedText = QStringLiteral("The interval couldn't be saved. Try again.");
const QString deleteFailedText = QStringLiteral("Couldn't delete the interval");

std::optional<QString> optionalId(const QString& id) {
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

// The task timer lets go of the entry, writing nothing, when it is the one being tracked; any other entry
// leaves it alone. The row itself is deleted by the caller.
void discardTimerEntry(ProviderContainer& container, const QString& entryId) {
    container.notifier(timerControllerProvider).discardEntry(entryId);
}

} // namespace

std::optional<qint64> trackedSecondsOf(const TimeEntry& entry) {
    if (!entry.endedAt) return std::nullopt;
    return entry.durationSeconds ? *entry.durationSeconds : entry.startedAt.secsTo(*entry.endedAt);
}

qint64 totalTrackedSeconds(const std::vector<TimeEntry>& entries) {
    qint64 total = 0;
    for (const TimeEntry& entry : entries) {
        const auto seconds = trackedSecondsOf(entry);
        if (seconds && *seconds > 0) total += *seconds;
    }
    return total;
}

WorkIntervalRow workIntervalRow(const TimeEntry& entry) {
    const QDateTime start = entry.startedAt.toLocalTime();
    WorkIntervalRow row;
    row.id = entry.id;
    row.running = !entry.endedAt;
    row.timeText = formatTimeOfDay(localTimeOfDay(start));
    if (entry.endedAt) {
        row.timeText += QStringLiteral(" – ") + formatTimeOfDay(localTimeOfDay(*entry.endedAt));
        row.durationText = formatTrackedDuration(*trackedSecondsOf(entry));
    }
    row.dayText = formatShortDay(localDate(start));
    return row;
}

WorkIntervalListModel::WorkIntervalListModel(QObject* parent)
    : RowListModel({{"intervalId", [](const WorkIntervalRow& r) { return QVariant(r.id); }},
                    {"running", [](const WorkIntervalRow& r) { return QVariant(r.running); }},
                    {"timeText", [](const WorkIntervalRow& r) { return QVariant(r.timeText); }},
                    {"dayText", [](const WorkIntervalRow& r) { return QVariant(r.dayText); }},
                    {"durationText", [](const WorkIntervalRow& r) { return QVariant(r.durationText); }},
                    {"editing", [](const WorkIntervalRow& r) { return QVariant(r.editing); }}},
                   parent, /*displayRole*/ 2) {}

TaskWorkIntervalsModel::TaskWorkIntervalsModel(QObject* parent)
    : SnackBarViewModel(parent), list_(new WorkIntervalListModel(this)) {}

void TaskWorkIntervalsModel::setTaskId(const QString& id) {
    // The section shows one task for its whole life.
    if (isAttached() || id == taskId_) return;
    taskId_ = id;
    emit changed();
}

void TaskWorkIntervalsModel::setProjectId(const QString& id) {
    if (id == projectId_) return;
    projectId_ = id;
    emit changed();
}

void TaskWorkIntervalsModel::bind(ProviderContainer&) {
    if (taskId_.isEmpty()) return;
    watch(taskWorkIntervalsProvider(taskId_), [this](const AsyncValue<std::vector<TimeEntry>>& entries) {
        if (!entries.hasValue()) return; // a failed read keeps what was shown
        entries_ = entries.value();
        loaded_ = true;
        // An interval deleted elsewhere takes its open editor with it.
        if (!editingId_.isEmpty() && !entryById(editingId_)) editingId_.clear();
        refreshRows();
        emit changed();
    });
}

const TimeEntry* TaskWorkIntervalsModel::entryById(const QString& id) const {
    for (const TimeEntry& entry : entries_)
        if (entry.id == id) return &entry;
    return nullptr;
}

void TaskWorkIntervalsModel::refreshRows() {
    QList<WorkIntervalRow> rows;
    for (const TimeEntry& entry : entries_) {
        WorkIntervalRow row = workIntervalRow(entry);
        row.editing = entry.id == editingId_;
        rows << row;
    }
    list_->setRows(std::move(rows));
}

QString TaskWorkIntervalsModel::totalText() const {
    const qint64 total = totalTrackedSeconds(entries_);
    return total > 0 ? formatTrackedDuration(total) : QString();
}

QString TaskWorkIntervalsModel::startDay() const {
    return draftOpen() ? localDate(start_).toString(Qt::ISODate) : QString();
}
QString TaskWorkIntervalsModel::startTime() const {
    return draftOpen() ? localTimeOfDay(start_).toString(QStringLiteral("HH:mm")) : QString();
}
QString TaskWorkIntervalsModel::startDayText() const {
    return draftOpen() ? formatShortDay(localDate(start_)) : QString();
}
QString TaskWorkIntervalsModel::startTimeText() const {
    return draftOpen() ? formatTimeOfDay(localTimeOfDay(start_)) : QString();
}
QString TaskWorkIntervalsModel::stopDay() const {
    return draftOpen() ? localDate(stop_).toString(Qt::ISODate) : QString();
}
QString TaskWorkIntervalsModel::stopTime() const {
    return draftOpen() ? localTimeOfDay(stop_).toString(QStringLiteral("HH:mm")) : QString();
}
QString TaskWorkIntervalsModel::stopDayText() const {
    return draftOpen() ? formatShortDay(localDate(stop_)) : QString();
}
QString TaskWorkIntervalsModel::stopTimeText() const {
    return draftOpen() ? formatTimeOfDay(localTimeOfDay(stop_)) : QString();
}

QString TaskWorkIntervalsModel::draftError() const {
    if (!draftOpen()) return {};
    if (const auto invalid = intervalValidationError(start_, stop_)) return *invalid;
    return saveFailure_;
}

bool TaskWorkIntervalsModel::canSave() const {
    return draftOpen() && !saving_ && !intervalValidationError(start_, stop_);
}

void TaskWorkIntervalsModel::openDraft(const QDateTime& start, const QDateTime& stop) {
    start_ = start.toLocalTime();
    stop_ = stop.toLocalTime();
    saveFailure_.clear();
    refreshRows();
    emit changed();
}

void TaskWorkIntervalsModel::startAdding() {
    if (!isAttached() || taskId_.isEmpty() || adding_ || saving_) return;
    const QDateTime now = container().read(currentMinuteProvider);
    adding_ = true;
    editingId_.clear();
    openDraft(now.addSecs(-30 * 60), now);
}

void TaskWorkIntervalsModel::startEditing(const QString& id) {
    if (saving_) return;
    const TimeEntry* entry = entryById(id);
    if (!entry || !entry->endedAt) return;
    adding_ = false;
    editingId_ = id;
    openDraft(entry->startedAt, *entry->endedAt);
}

void TaskWorkIntervalsModel::cancelDraft() {
    if (saving_ || !draftOpen()) return;
    adding_ = false;
    editingId_.clear();
    saveFailure_.clear();
    refreshRows();
    emit changed();
}

void TaskWorkIntervalsModel::pickStartDay(const QString& day) {
    const QDate picked = QDate::fromString(day, Qt::ISODate);
    if (!draftOpen() || saving_ || !picked.isValid()) return;
    start_ = withDay(start_, picked);
    saveFailure_.clear();
    emit changed();
}

void TaskWorkIntervalsModel::pickStartTime(const QString& time) {
    const QTime picked = QTime::fromString(time, QStringLiteral("HH:mm"));
    if (!draftOpen() || saving_ || !picked.isValid()) return;
    start_ = withTimeOfDay(start_, picked);
    saveFailure_.clear();
    emit changed();
}

void TaskWorkIntervalsModel::pickStopDay(const QString& day) {
    const QDate picked = QDate::fromString(day, Qt::ISODate);
    if (!draftOpen() || saving_ || !picked.isValid()) return;
    stop_ = withDay(stop_, picked);
    saveFailure_.clear();
    emit changed();
}

void TaskWorkIntervalsModel::pickStopTime(const QString& time) {
    const QTime picked = QTime::fromString(time, QStringLiteral("HH:mm"));
    if (!draftOpen() || saving_ || !picked.isValid()) return;
    stop_ = withTimeOfDay(stop_, picked);
    saveFailure_.clear();
    emit changed();
}

void TaskWorkIntervalsModel::saveDraft() {
    if (!isAttached() || !canSave()) return;
    saving_ = true;
    saveFailure_.clear();
    emit changed();
    runDetached(runSave(), QStringLiteral("Saving a work interval"));
}

QCoro::Task<void> TaskWorkIntervalsModel::runSave() {
    QPointer<TaskWorkIntervalsModel> self(this);
    const auto entries = container().read(timeEntriesDaoProvider);
    const QString editing = editingId_;
    const QDateTime start = start_;
    const QDateTime stop = stop_;
    bool failed = false;
    try {
        if (editing.isEmpty())
            co_await entries->createManualEntry(taskId_, optionalId(projectId_), start, stop);
        else
            co_await entries->updateEntryTimes(editing, start, stop);
    } catch (...) {
        qCWarning(lcTasks).noquote() << "Saving a work interval failed:"
                                     << exceptionDetails(std::current_exception());
        failed = true;
    }
    if (!self) co_return;
    saving_ = false;
    if (failed) {
        saveFailure_ = intervalSaveFailedText;
    } else {
        adding_ = false;
        editingId_.clear();
        refreshRows();
    }
    emit changed();
}

QVariantMap TaskWorkIntervalsModel::deleteQuestion(const QString& id) const {
    const TimeEntry* entry = entryById(id);
    if (entry && !entry->endedAt)
        return {{QStringLiteral("title"), QStringLiteral("Delete running interval?")},
                {QStringLiteral("text"),
                 QStringLiteral("This interval is still running. Deleting it stops tracking and discards the "
                                "in-progress time. This can’t be undone.")}};
    return {{QStringLiteral("title"), QStringLiteral("Delete work interval?")},
            {QStringLiteral("text"),
             QStringLiteral("This removes the tracked time for this interval. This can’t be undone.")}};
}

void TaskWorkIntervalsModel::deleteInterval(const QString& id) {
    if (!isAttached() || id.isEmpty()) return;
    ++deleting_;
    runDetached(runDelete(id), QStringLiteral("Deleting a work interval"));
}

QCoro::Task<void> TaskWorkIntervalsModel::runDelete(QString id) {
    QPointer<TaskWorkIntervalsModel> self(this);
    ProviderContainer& providers = container();
    const auto entries = providers.read(timeEntriesDaoProvider);
    bool failed = false;
    try {
        co_await entries->deleteEntry(id);
    } catch (...) {
        qCWarning(lcTasks).noquote() << "Deleting a work interval failed:"
                                     << exceptionDetails(std::current_exception());
        failed = true;
    }
    // The timer hears of it even when the editor closed meanwhile.
    if (!failed) discardTimerEntry(providers, id);
    if (!self) co_return;
    --deleting_;
    if (failed) {
        showMessage(deleteFailedText);
        co_return;
    }
    if (editingId_ == id) {
        editingId_.clear();
        refreshRows();
        emit changed();
    }
}

} // namespace orvel
