#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

// The one door to the RFC 5545 recurrence-rule engine (libical), shared by recurring tasks and recurring
// meetings. It reads a rule and lists its instances from a start; everything around that (which days or
// times count, zones, exclusions) belongs to the callers.
//
// The engine works on wall-clock readings with no zone. Timed values go in and come out as date-times
// whose date and time are the reading; their zone setting is ignored on the way in and is UTC on the way
// out (a UTC value naming a wall clock, not an instant, unless the caller's zone is UTC).
//
// Every function may be called from any thread: the engine keeps process-wide state, so each call into
// it is serialised.

namespace orvel {

// The engine would not read or expand a rule; reason() holds its explanation, for the log.
class RecurrenceRuleError : public std::runtime_error {
public:
    explicit RecurrenceRuleError(const QString& reason);
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};

enum class RecurrenceFrequency { secondly, minutely, hourly, daily, weekly, monthly, yearly };

// A rule as the engine read it. The text may carry its property name ("RRULE:FREQ=DAILY"): everything up
// to the first ":" is dropped. The engine is strict: an unknown value, or a part named twice, is an
// error. Cheap to copy.
class RecurrenceRule {
public:
    // Throws RecurrenceRuleError.
    explicit RecurrenceRule(const QString& text);

    RecurrenceFrequency frequency() const;
    // Repeats by hours, minutes or seconds.
    bool isSubDaily() const;
    // Names hours, minutes or seconds (BYHOUR, BYMINUTE, BYSECOND).
    bool setsTimeOfDay() const;
    bool hasCount() const;
    // The UNTIL bound when the rule gives it as a UTC date-time ("UNTIL=20240301T150000Z").
    std::optional<QDateTime> utcUntil() const;
    // The same rule ending at a wall-clock reading instead: for a series expanded on the wall clock of
    // its own zone, whose UTC bound must be read on that clock too.
    RecurrenceRule withUntil(const QDateTime& wallClock) const;

private:
    friend class RecurrenceInstances;
    struct Parsed;
    explicit RecurrenceRule(std::shared_ptr<const Parsed> parsed) : parsed_(std::move(parsed)) {}
    std::shared_ptr<const Parsed> parsed_;
};

// The instances of a rule from the series start, in ascending order, read one at a time.
class RecurrenceInstances {
public:
    static constexpr qsizetype unlimited = std::numeric_limits<qsizetype>::max();

    // A series of days starting on `start`; instances before `from` are skipped. At most `maxReads`
    // instances are read from the engine, skipped ones included.
    RecurrenceInstances(const RecurrenceRule& rule, QDate start, std::optional<QDate> from = std::nullopt,
                        qsizetype maxReads = unlimited);
    // A timed series whose first instance is the wall-clock reading `start`; the rest as above.
    RecurrenceInstances(const RecurrenceRule& rule, const QDateTime& start,
                        std::optional<QDateTime> from = std::nullopt, qsizetype maxReads = unlimited);
    ~RecurrenceInstances();
    RecurrenceInstances(const RecurrenceInstances&) = delete;
    RecurrenceInstances& operator=(const RecurrenceInstances&) = delete;

    // The next instance of a day series; none when the series has ended or the read limit was reached.
    std::optional<QDate> nextDay();
    // The next instance of a timed series, as a wall-clock reading (a UTC value).
    std::optional<QDateTime> nextTime();
    // The series stopped because `maxReads` instances had been read, not because it ended.
    bool reachedReadLimit() const { return reachedLimit_; }

private:
    struct Iterator;
    RecurrenceRule rule_; // outlives the iterator, which shares its strings
    std::unique_ptr<Iterator> iterator_;
    qsizetype readsLeft_;
    bool reachedLimit_ = false;
};

} // namespace orvel
