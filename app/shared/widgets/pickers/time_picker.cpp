#include "app/shared/widgets/pickers/time_picker.h"

#include "app/core/time/day_text.h"

namespace orvel {

void TimePickerModel::setTime(const QString& text) {
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm"));
    if (time.isValid()) show(time);
}

int TimePickerModel::hour() const {
    const int h = time_.hour() % 12;
    return h == 0 ? 12 : h;
}

void TimePickerModel::setHour(int hour) {
    if (hour < 1 || hour > 12) return;
    show(QTime((hour % 12) + (pm() ? 12 : 0), time_.minute()));
}

void TimePickerModel::setMinute(int minute) {
    if (minute < 0 || minute > 59) return;
    show(QTime(time_.hour(), minute));
}

void TimePickerModel::setPm(bool pm) {
    if (pm == this->pm()) return;
    show(QTime((time_.hour() + 12) % 24, time_.minute()));
}

QString TimePickerModel::text() const {
    return formatTimeOfDay(time_);
}

void TimePickerModel::show(const QTime& time) {
    if (time == time_) return;
    time_ = time;
    emit timeChanged();
}

} // namespace orvel
