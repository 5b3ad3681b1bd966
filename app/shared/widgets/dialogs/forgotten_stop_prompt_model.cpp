#include "app/shared/widgets/dialogs/forgotten_stop_prompt_model.h"

#include "app/core/time/day_text.h"
#include "app/core/time/local_day.h"
#include "app/core/time/tracked_time.h"
#include "app/core/timer/time_dialogs.h"

#include <QLocale>
#include <QTime>

namespace orvel {

void ForgottenStopPromptModel::setStart(const QDateTime& at) {
    if (at == start_) return;
    start_ = at;
    emit stateChanged();
}

void ForgottenStopPromptModel::setProposedEnd(const QDateTime& at) {
    if (at == proposedEnd_) return;
    proposedEnd_ = at;
    emit stateChanged();
}

QString ForgottenStopPromptModel::text() const {
    static const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);
    const QString day = usEnglish.toString(localDate(start_), QStringLiteral("dddd, MMMM d"));
    return QStringLiteral("Your work timer was still running from ") + day +
           QStringLiteral(". When did you wrap up that day?");
}

QString ForgottenStopPromptModel::startText() const {
    return formatTimeOfDay(localTimeOfDay(start_));
}

QString ForgottenStopPromptModel::endText() const {
    return formatTimeOfDay(localTimeOfDay(end()));
}

QString ForgottenStopPromptModel::endTime() const {
    return localTimeOfDay(end()).toString(QStringLiteral("HH:mm"));
}

QString ForgottenStopPromptModel::error() const {
    return workSessionTimeValidationError(start_, end()).value_or(QString());
}

void ForgottenStopPromptModel::pickEndTime(const QString& time) {
    const QTime picked = QTime::fromString(time, QStringLiteral("HH:mm"));
    if (!picked.isValid()) return;
    picked_ = withTimeOfDay(start_, picked);
    emit stateChanged();
}

} // namespace orvel
