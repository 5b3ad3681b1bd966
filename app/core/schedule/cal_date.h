#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QString>

// Calendar arithmetic for the schedule: weeks start on Sunday, and every step is a step of calendar days
// or months, never a count of seconds, so days stay aligned across daylight-saving changes.

namespace orvel {

struct CalDate {
    CalDate() = delete;

    // Local midnight of the Sunday that starts the date's week (a Sunday maps to itself).
    static QDateTime startOfWeek(const QDateTime& date);
    // The same wall-clock time n calendar days later (n may be negative); a day start stays a day start.
    static QDateTime addDays(const QDateTime& date, int n);
    static bool isWeekend(const QDateTime& date);
    // Local midnight of the first day of the date's month.
    static QDateTime startOfMonth(const QDateTime& date);
    // Local midnight of the first day of the month n months later.
    static QDateTime addMonths(const QDateTime& date, int n);
    // Same local year, month and day.
    static bool isSameDay(const QDateTime& a, const QDateTime& b);
};

// The key of every range-based schedule provider: [start, end), both local midnights. Equal ranges share
// one provider instance, so callers build them from startOfWeek, startOfMonth and addDays.
struct DateRange {
    QDateTime start;
    QDateTime end;

    // A single local day.
    static DateRange day(const QDateTime& day);
    // The week that starts on `weekStart`.
    static DateRange week(const QDateTime& weekStart);

    // Same instants and the same local/UTC flag: QDateTime's own == looks at the instant only.
    friend bool operator==(const DateRange& a, const DateRange& b) {
        return a.start.toMSecsSinceEpoch() == b.start.toMSecsSinceEpoch() &&
               a.end.toMSecsSinceEpoch() == b.end.toMSecsSinceEpoch() &&
               a.start.timeSpec() == b.start.timeSpec() && a.end.timeSpec() == b.end.timeSpec();
    }
    friend size_t qHash(const DateRange& range, size_t seed = 0) {
        return qHashMulti(seed, range.start.toMSecsSinceEpoch(), range.end.toMSecsSinceEpoch());
    }
};

// "This week", "Last week", "Next week", "in 3 weeks", "3 months ago", "in 1 year": the shown week
// relative to the current one, both given as week starts.
QString relativeWeekLabel(const QDateTime& week, const QDateTime& reference);

// A fractional hour of the day on the twelve-hour clock: 9 gives "9 am", 12.5 gives "12:30 pm".
QString formatHour(double hour);

// "Tue, Mar 4" and "9:05 AM": the schedule's fixed en_US formats.
QString formatScheduleDay(const QDateTime& day);
QString formatClockTime(const QDateTime& time);

} // namespace orvel
