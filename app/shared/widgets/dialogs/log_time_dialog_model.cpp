#include "app/shared/widgets/dialogs/log_time_dialog_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/time/day_text.h"
#include "app/core/time/local_day.h"
#include "app/core/time/tracked_time.h"
#include "app/shared/widgets/widgets_log.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QPointer>
#include <QTime>

namespace orvel {

namespace {

const QString pickerFormat = QStringLiteral("HH:mm");

std::optional<QString> nonEmptyText(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    QString text = value.toString();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

} // namespace

LogTimeDialogModel::LogTimeDialogModel(QObject* parent) : ViewModel(parent) {}

void LogTimeDialogModel::bind(ProviderContainer&) {}

void LogTimeDialogModel::edited() {
    failure_.clear();
    emit stateChanged();
}

void LogTimeDialogModel::setEntryId(const QString& id) {
    if (id == entryId_) return;
    entryId_ = id;
    emit stateChanged();
}

void LogTimeDialogModel::setStart(const QDateTime& at) {
    if (at == start_) return;
    start_ = at;
    edited();
}

void LogTimeDialogModel::setEnd(const QDateTime& at) {
    if (at == end_) return;
    end_ = at;
    edited();
}

void LogTimeDialogModel::setBusyRanges(const QVariantList& ranges) {
    std::vector<BusyRange> busy = busyRangesFromList(ranges);
    if (busy == busy_) return;
    busy_ = std::move(busy);
    emit stateChanged();
}

QVariant LogTimeDialogModel::projectIdValue() const {
    return projectId_ ? QVariant(*projectId_) : QVariant();
}

void LogTimeDialogModel::setProjectId(const QVariant& id) {
    chooseProject(nonEmptyText(id).value_or(QString()));
}

void LogTimeDialogModel::setNotes(const QVariant& notes) {
    setDescription(nonEmptyText(notes).value_or(QString()));
}

QString LogTimeDialogModel::title() const {
    return editing() ? QStringLiteral("Edit project time") : QStringLiteral("Log project time");
}

QString LogTimeDialogModel::startText() const {
    return formatTimeOfDay(localTimeOfDay(start_));
}

QString LogTimeDialogModel::endText() const {
    return formatTimeOfDay(localTimeOfDay(end_));
}

QString LogTimeDialogModel::startTime() const {
    return localTimeOfDay(start_).toString(pickerFormat);
}

QString LogTimeDialogModel::endTime() const {
    return localTimeOfDay(end_).toString(pickerFormat);
}

void LogTimeDialogModel::setDescription(const QString& text) {
    if (text == description_) return;
    description_ = text;
    edited();
}

QString LogTimeDialogModel::error() const {
    if (auto invalid = intervalValidationError(start_, end_)) return *invalid;
    return failure_;
}

bool LogTimeDialogModel::overlaps() const {
    return !intervalValidationError(start_, end_) && logTimeOverlaps(start_, end_, busy_);
}

bool LogTimeDialogModel::canSave() const {
    return !saving_ && !intervalValidationError(start_, end_);
}

void LogTimeDialogModel::pickStartTime(const QString& time) {
    const QTime picked = QTime::fromString(time, pickerFormat);
    if (!picked.isValid() || saving_) return;
    setStart(withTimeOfDay(start_, picked));
}

void LogTimeDialogModel::pickEndTime(const QString& time) {
    const QTime picked = QTime::fromString(time, pickerFormat);
    if (!picked.isValid() || saving_) return;
    // Never the next day: a stop past midnight reads as an error rather than a silent overnight entry.
    setEnd(withTimeOfDay(start_, picked));
}

void LogTimeDialogModel::chooseProject(const QString& projectId) {
    const std::optional<QString> id = projectId.isEmpty() ? std::nullopt : std::optional<QString>(projectId);
    if (id == projectId_) return;
    projectId_ = id;
    edited();
}

void LogTimeDialogModel::save() {
    if (!canSave()) return;
    runDetached(write(false), QStringLiteral("Saving project time"));
}

void LogTimeDialogModel::deleteEntry() {
    if (saving_ || !editing()) return;
    runDetached(write(true), QStringLiteral("Deleting project time"));
}

QCoro::Task<void> LogTimeDialogModel::write(bool remove) {
    QPointer<LogTimeDialogModel> self(this);
    const auto entries = container().read(timeEntriesDaoProvider);
    saving_ = true;
    failure_.clear();
    emit stateChanged();
    const QString id = entryId_;
    const QDateTime start = start_;
    const QDateTime end = end_;
    const std::optional<QString> project = projectId_;
    const QString trimmed = description_.trimmed();
    const std::optional<QString> notes = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    std::exception_ptr error;
    try {
        if (remove)
            co_await entries->deleteEntry(id);
        else if (!id.isEmpty())
            co_await entries->updateProjectTimeEntry(id, start, end, project, notes);
        else
            co_await entries->createProjectTimeEntry(project, start, end, std::nullopt, notes);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    saving_ = false;
    if (!error) {
        emit stateChanged();
        emit closeRequested();
        co_return;
    }
    // The dialog stays with what the user entered, so nothing is lost and they can try again.
    qCWarning(lcWidgets).noquote() << (remove ? "Deleting" : "Saving")
                                   << "project time failed:" << exceptionDetails(error);
    failure_ = remove ? QStringLiteral("Couldn't delete this time. Try again.")
                      : QStringLiteral("Couldn't save this time. Try again.");
    emit stateChanged();
}

} // namespace orvel
