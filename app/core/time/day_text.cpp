#include "app/core/time/day_text.h"

#include <QLocale>

namespace orvel {

namespace {

const QLocale& usEnglish() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

QString formatDayWithYear(const QDate& day) {
    return usEnglish().toString(day, QStringLiteral("ddd, MMM d, yyyy"));
}

QString formatShortDay(const QDate& day) {
    return usEnglish().toString(day, QStringLiteral("ddd, MMM d"));
}

QString formatTimeOfDay(const QTime& time) {
    return usEnglish().toString(time, QStringLiteral("h:mm AP"));
}

QString formatMonthTitle(int year, int month) {
    return usEnglish().toString(QDate(year, month, 1), QStringLiteral("MMMM yyyy"));
}

} // namespace orvel
