#include "app/shared/widgets/pickers/date_picker.h"

#include "app/core/state/clock.h"
#include "app/core/time/day_text.h"
#include "app/core/time/local_day.h"

#include <algorithm>

namespace orvel {

QString isoDay(const QDate& day) {
    return day.isValid() ? day.toString(Qt::ISODate) : QString();
}

QDate dayFromIso(const QString& text) {
    return QDate::fromString(text, Qt::ISODate);
}

DatePickerModel::DatePickerModel(QObject* parent) : QObject(parent) {
    showMonthOf(localDate(clockNow()));
}

void DatePickerModel::setSelectedDate(const QString& text) {
    const QDate day = dayFromIso(text);
    if (day == selected_) return;
    selected_ = day;
    emit selectedDateChanged();
    showMonthOf(day.isValid() ? day : localDate(clockNow()));
}

void DatePickerModel::setFirstDate(const QString& text) {
    const QDate day = dayFromIso(text);
    if (!day.isValid() || day == first_) return;
    first_ = day;
    emit rangeChanged();
    showMonthOf(page_);
}

void DatePickerModel::setLastDate(const QString& text) {
    const QDate day = dayFromIso(text);
    if (!day.isValid() || day == last_) return;
    last_ = day;
    emit rangeChanged();
    showMonthOf(page_);
}

QString DatePickerModel::title() const {
    return formatMonthTitle(page_.year(), page_.month());
}

bool DatePickerModel::canGoBack() const {
    return page_ > QDate(first_.year(), first_.month(), 1);
}

bool DatePickerModel::canGoForward() const {
    return page_ < QDate(last_.year(), last_.month(), 1);
}

void DatePickerModel::previousMonth() {
    if (canGoBack()) showMonthOf(page_.addMonths(-1));
}

void DatePickerModel::nextMonth() {
    if (canGoForward()) showMonthOf(page_.addMonths(1));
}

QString DatePickerModel::dayText(int year, int monthIndex, int day) const {
    return isoDay(QDate(year, monthIndex + 1, day));
}

bool DatePickerModel::isSelectable(int year, int monthIndex, int day) const {
    const QDate date(year, monthIndex + 1, day);
    return date.isValid() && date >= first_ && date <= last_;
}

bool DatePickerModel::isSelected(int year, int monthIndex, int day) const {
    return selected_.isValid() && QDate(year, monthIndex + 1, day) == selected_;
}

bool DatePickerModel::isToday(int year, int monthIndex, int day) const {
    return QDate(year, monthIndex + 1, day) == localDate(clockNow());
}

void DatePickerModel::showMonthOf(const QDate& day) {
    // A day outside the range opens on the nearest month the range has.
    const QDate clamped = std::clamp(day, first_, last_);
    const QDate page(clamped.year(), clamped.month(), 1);
    if (page == page_) return;
    page_ = page;
    emit pageChanged();
}

} // namespace orvel
