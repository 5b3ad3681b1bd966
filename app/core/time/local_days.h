#pragma once

#include "app/core/time/local_day.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <vector>

namespace orvel {

// The first instant of a local date, in milliseconds since the epoch. Where the clocks go back across
// midnight (America/Havana in November) midnight comes twice and localMidnight names the second; the
// date begins at the first.
inline qint64 firstInstantOfDate(const QDate& date) {
    const qint64 midnight = localMidnight(date).toMSecsSinceEpoch();
    const auto dateAt = [](qint64 ms) { return localDate(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)); };
    if (dateAt(midnight - 1) != date) return midnight;
    // The date began earlier: find where, between a day before and the named midnight.
    qint64 before = midnight - 86'400'000, from = midnight;
    while (from - before > 1) {
        const qint64 mid = before + (from - before) / 2;
        (dateAt(mid) < date ? before : from) = mid;
    }
    return from;
}

// The local days of a range, each worked out once, so that many stored instants can be placed in their
// day by comparing numbers. Placing each with localDayOf costs time-zone conversions, and with TZ unset
// (the usual desktop case) every conversion re-reads the zone file's status; comparing or hashing local
// date-times converts again each time. Indexes keep the days in order.
class LocalDays {
public:
    // The days from the local date of `first` to the last one whose localMidnight is before `end`.
    LocalDays(const QDateTime& first, const QDateTime& end) {
        const qint64 endMs = end.toMSecsSinceEpoch();
        QDate date = localDate(first);
        for (;; date = date.addDays(1)) {
            const QDateTime midnight = localMidnight(date);
            const qint64 midnightMs = midnight.toMSecsSinceEpoch();
            bounds_.push_back(firstInstantOfDate(date));
            if (midnightMs >= endMs) break;
            days_.push_back(midnight);
            dayMSecs_.push_back(midnightMs);
            dates_.push_back(date);
        }
        if (days_.empty()) bounds_.clear();
    }

    qsizetype size() const { return qsizetype(days_.size()); }
    // Day i as localDayOf gives it (localMidnight of its date).
    const QDateTime& day(qsizetype i) const { return days_[size_t(i)]; }
    qint64 dayMSecs(qsizetype i) const { return dayMSecs_[size_t(i)]; }
    QDate date(qsizetype i) const { return dates_[size_t(i)]; }
    // Where day i's date begins.
    qint64 firstInstant(qsizetype i) const { return bounds_[size_t(i)]; }

    // The day whose local date the instant falls on, or -1 when that date is not among these days.
    qsizetype indexOf(qint64 msecsSinceEpoch) const {
        const auto after = std::upper_bound(bounds_.begin(), bounds_.end(), msecsSinceEpoch);
        const qsizetype i = qsizetype(after - bounds_.begin()) - 1;
        return i >= 0 && i < size() ? i : -1;
    }
    // A stored (UTC) value converts to a number without a time-zone lookup.
    qsizetype indexOf(const QDateTime& instant) const { return indexOf(instant.toMSecsSinceEpoch()); }

private:
    std::vector<QDateTime> days_;
    std::vector<qint64> dayMSecs_;
    std::vector<QDate> dates_;
    std::vector<qint64> bounds_; // one more than the days: the last is where the day after them begins
};

} // namespace orvel
