#include "app/shared/widgets/tasks/day_capacity_bar.h"

#include "app/core/schedule/cal_date.h"
#include "app/core/schedule/capacity_bar.h"
#include "app/core/time/current_time.h"
#include "app/core/time/local_day.h"

#include <chrono>

namespace orvel {

QVariant DayCapacityBarModel::capacityValue() const {
    return capacity_ ? QVariant::fromValue(*capacity_) : QVariant();
}

void DayCapacityBarModel::setCapacityValue(const QVariant& value) {
    setCapacity(value.canConvert<DayCapacity>() && value.isValid() ? std::optional(value.value<DayCapacity>())
                                                                   : std::nullopt);
}

void DayCapacityBarModel::setCapacity(std::optional<DayCapacity> capacity) {
    if (capacity_ == capacity) return;
    capacity_ = std::move(capacity);
    updateTicker();
    emit changed();
}

double DayCapacityBarModel::fill() const {
    return capacity_ ? capacityFill(*capacity_) : 0.0;
}

QColor DayCapacityBarModel::color() const {
    return capacity_ ? capacityColor(*capacity_) : QColor::fromRgba(capacityGreen);
}

QString DayCapacityBarModel::summary() const {
    return capacity_ ? capacitySummary(*capacity_) : QString();
}

QString DayCapacityBarModel::tooltip() const {
    return capacity_ ? capacityTooltip(*capacity_) : QString();
}

void DayCapacityBarModel::bind(ProviderContainer&) {
    updateTicker();
    emit changed();
}

void DayCapacityBarModel::updateTicker() {
    if (isAttached() && capacity_ && CalDate::isSameDay(capacity_->day, clockNow())) {
        if (!ticker_.isActive()) armTicker();
    } else {
        ticker_.cancel();
    }
}

void DayCapacityBarModel::armTicker() {
    const QDateTime now = clockNow();
    const QDateTime nextMinute = startOfMinute(now).addSecs(60);
    ticker_ = Timer::singleShot(std::chrono::milliseconds(now.msecsTo(nextMinute)), [this] {
        if (!isAttached()) return; // the container went first
        container().invalidate(currentMinuteProvider);
        armTicker();
    });
}

namespace {

QDateTime dateOf(const QVariant& value) {
    return value.isValid() && !value.isNull() ? value.toDateTime() : QDateTime();
}

} // namespace

void WorkDayTooltipModel::setSession(const std::optional<WorkSession>& session) {
    sessionStart_ = session ? QVariant(session->startedAt) : QVariant();
    sessionEnd_ = session && session->endedAt ? QVariant(*session->endedAt) : QVariant();
    roundedDurationSeconds_ =
        session && session->roundedDurationSeconds ? QVariant(*session->roundedDurationSeconds) : QVariant();
    emit changed();
}

QString WorkDayTooltipModel::text() const {
    const QDateTime day = dateOf(day_);
    const QDateTime currentDay = dateOf(currentDay_);
    const QDateTime start = dateOf(sessionStart_);
    if (!start.isValid() || !day.isValid() || !currentDay.isValid()) return {};
    WorkSession session;
    session.startedAt = start;
    if (const QDateTime end = dateOf(sessionEnd_); end.isValid()) session.endedAt = end;
    if (roundedDurationSeconds_.isValid() && !roundedDurationSeconds_.isNull())
        session.roundedDurationSeconds = roundedDurationSeconds_.toLongLong();
    return workDayTooltipText(day, currentDay, session);
}

} // namespace orvel
