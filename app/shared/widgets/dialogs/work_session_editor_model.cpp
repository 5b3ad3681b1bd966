#include "app/shared/widgets/dialogs/work_session_editor_model.h"

#include "app/core/state/clock.h"
#include "app/core/time/day_text.h"
#include "app/core/time/local_day.h"
#include "app/core/time/tracked_time.h"
#include "app/core/timer/time_dialogs.h"

#include <QTime>

namespace orvel {

namespace {
const QString sessionPickerFormat = QStringLiteral("HH:mm");
} // namespace

void WorkSessionEditorModel::setStartedAt(const QDateTime& at) {
    if (at == start_) return;
    start_ = at;
    emit stateChanged();
}

void WorkSessionEditorModel::setEndedAt(const QVariant& at) {
    const QDateTime end = at.toDateTime();
    const std::optional<QDateTime> value = end.isValid() ? std::optional<QDateTime>(end) : std::nullopt;
    // Whether the day was running is what it was when the editor opened, not after an edit.
    if (!opened_) wasRunning_ = !value;
    opened_ = true;
    if (value == end_) return;
    end_ = value;
    emit stateChanged();
}

QString WorkSessionEditorModel::startText() const {
    return formatTimeOfDay(localTimeOfDay(start_));
}

QString WorkSessionEditorModel::endText() const {
    return end_ ? formatTimeOfDay(localTimeOfDay(*end_)) : QStringLiteral("Not set");
}

QString WorkSessionEditorModel::startTime() const {
    return localTimeOfDay(start_).toString(sessionPickerFormat);
}

QString WorkSessionEditorModel::endPickerTime() const {
    if (end_) return localTimeOfDay(*end_).toString(sessionPickerFormat);
    const QDateTime now = withTimeOfDay(start_, localTimeOfDay(clockNow()));
    const QDateTime suggestion = now > start_ ? now : start_.addSecs(3600);
    return localTimeOfDay(suggestion).toString(sessionPickerFormat);
}

QString WorkSessionEditorModel::error() const {
    return workSessionTimeValidationError(start_, end_).value_or(QString());
}

void WorkSessionEditorModel::pickStartTime(const QString& time) {
    const QTime picked = QTime::fromString(time, sessionPickerFormat);
    if (!picked.isValid() || saving_) return;
    setStartedAt(withTimeOfDay(start_, picked));
}

void WorkSessionEditorModel::pickEndTime(const QString& time) {
    const QTime picked = QTime::fromString(time, sessionPickerFormat);
    if (!picked.isValid() || saving_) return;
    // An end past midnight cannot be entered: it lands before the start and shows the error.
    const QDateTime end = withTimeOfDay(start_, picked);
    if (end_ == end) return;
    end_ = end;
    emit stateChanged();
}

void WorkSessionEditorModel::clearEnd() {
    if (!canClearEnd()) return;
    end_.reset();
    emit stateChanged();
}

void WorkSessionEditorModel::save() {
    if (!canSave()) return;
    saving_ = true;
    emit stateChanged();
    const WorkSessionEditorResult result = WorkSessionTimesUpdated{{start_, end_}};
    emit closeRequested(workSessionEditorResultToMap(result));
}

void WorkSessionEditorModel::reset() {
    if (saving_) return;
    emit closeRequested(workSessionEditorResultToMap(WorkSessionCleared{}));
}

} // namespace orvel
