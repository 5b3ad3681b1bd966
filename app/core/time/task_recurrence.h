#pragma once

#include "app/core/state/clock.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>

// Recurrence rules of recurring tasks: RFC 5545 RRULE texts ("RRULE:FREQ=WEEKLY;BYDAY=MO"), the presets
// offered to the user, their descriptions, and the occurrence days a series produces.
//
// Day values go in and come out as local calendar days: a date-time whose year, month and day name the
// day (any time of day is ignored), and results at local midnight. The rule engine only ever sees dates,
// so no time zone or clock change can move an occurrence to another day.
//
// Every function may be called from any thread; calls into the rule engine are serialised.

namespace orvel {

// The repeat choices of the task editor, in the order it offers them.
enum class TaskRepeat { none, daily, weekdays, weekly, monthly, custom };

// A stored rule the engine cannot read or expand, or one that repeats more often than daily. Thrown by
// the occurrence functions, so a caller that advances many series can skip just the one that fails.
class InvalidRecurrenceRule : public std::runtime_error {
public:
    InvalidRecurrenceRule(const QString& rule, const QString& reason);
    const QString& rule() const { return rule_; }
    // The engine's explanation, for the log.
    const QString& reason() const { return reason_; }

private:
    QString rule_;
    QString reason_;
};

// The preset rule for a repeat choice anchored on a day; none for `none` and `custom` (a custom rule
// comes from parseCustomRule). Weekly repeats on the anchor's weekday, monthly on its day of month, or on
// the month's last day when that comes first.
std::optional<QString> ruleFor(TaskRepeat repeat, const QDateTime& anchor);

// The text shown for a rule: "Does not repeat", "Daily", "Every weekday", "Weekly on Monday",
// "Monthly on the 31st (or last day)", or the rule's parts for anything else.
QString describeRepeat(const std::optional<QString>& rule);

// A rule typed by hand, normalised ("RRULE:" and upper case), or none when it is not a rule a task can
// repeat by: empty, unreadable, more often than daily, tied to hours, minutes or seconds, or with no
// occurrence left on or after today.
std::optional<QString> parseCustomRule(const QString& text, const QDateTime& today = clockNow());

// The first occurrence of the rule on or after the given day; none when there is none within
// 2928 days. Throws InvalidRecurrenceRule.
std::optional<QDateTime> firstOccurrence(const QString& rule, const QDateTime& from);

// What nextOccurrence needs to know about a series.
struct SeriesProgress {
    QString rule;
    QDateTime anchor;         // the day the rule is counted from
    QDateTime lastOccurrence; // the day of the last occurrence the series produced
    QDateTime today;          // the reference day
    bool hasOpenOccurrence = false;
};

// The next occurrence day a series should produce, or none. When occurrences have fallen due since the
// last one, only the latest of them (missed days are skipped); otherwise none while the series still has
// an open occurrence; otherwise the first occurrence after the last one, however far ahead (within
// 2928 days of the later of the anchor, the last occurrence and today). Throws InvalidRecurrenceRule.
std::optional<QDateTime> nextOccurrence(const SeriesProgress& series);

} // namespace orvel
