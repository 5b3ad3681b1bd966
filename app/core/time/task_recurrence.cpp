#include "app/core/time/task_recurrence.h"

#include "app/core/time/local_day.h"
#include "app/core/time/recurrence_rule.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace orvel {

namespace {

constexpr qint64 horizonDays = 2928;

// Index 0 to 6 = Monday to Sunday, as QDate::dayOfWeek() - 1.
constexpr std::array<const char*, 7> weekdayCodes{"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

const QString rulePrefix = QStringLiteral("RRULE:");

// The engine's reading of a task's rule. Throws InvalidRecurrenceRule.
RecurrenceRule readRule(const QString& rule) {
    try {
        return RecurrenceRule(rule);
    } catch (const RecurrenceRuleError& error) {
        throw InvalidRecurrenceRule(rule, error.reason());
    }
}

QDate requireDay(const QDateTime& value, const char* what) {
    if (!value.isValid())
        throw std::invalid_argument(std::string("A recurrence needs a valid ") + what + ".");
    return localDate(value);
}

QDateTime localDay(QDate day) {
    return localMidnight(day);
}

// The rule's instances from the anchor (the series start), in ascending order, read one at a time and
// ending before the horizon: 2928 days after the later of the anchor and `through`.
class Instances {
public:
    Instances(const QString& rule, QDate anchor, QDate through) try
        : instances_(readDailyRule(rule), anchor), bound_(std::max(anchor, through).addDays(horizonDays)) {
    } catch (const RecurrenceRuleError& error) {
        throw InvalidRecurrenceRule(rule, error.reason());
    }

    std::optional<QDate> next() {
        if (done_) return std::nullopt;
        const std::optional<QDate> day = instances_.nextDay();
        if (!day || *day >= bound_) {
            done_ = true;
            return std::nullopt;
        }
        return day;
    }

private:
    static RecurrenceRule readDailyRule(const QString& rule) {
        RecurrenceRule parsed = readRule(rule);
        // Expanding by hours or finer would take millions of steps to cross a few days.
        if (parsed.isSubDaily())
            throw InvalidRecurrenceRule(rule, QStringLiteral("The rule repeats more often than daily."));
        return parsed;
    }

    RecurrenceInstances instances_;
    QDate bound_;
    bool done_ = false;
};

std::optional<QDate> firstOccurrenceDay(const QString& rule, QDate from) {
    return Instances(rule, from, from).next();
}

QString ordinal(qlonglong n) {
    const char* suffix = "th";
    if (const qlonglong lastTwo = n % 100; lastTwo < 11 || lastTwo > 13) {
        switch (n % 10) {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        default:
            break;
        }
    }
    return QString::number(n) + QLatin1String(suffix);
}

} // namespace

InvalidRecurrenceRule::InvalidRecurrenceRule(const QString& rule, const QString& reason)
    : std::runtime_error(
          QStringLiteral("Orvel cannot repeat a task by the rule \"%1\".").arg(rule).toStdString()),
      rule_(rule), reason_(reason) {}

std::optional<QString> ruleFor(TaskRepeat repeat, const QDateTime& anchor) {
    const QDate day = localDate(anchor);
    switch (repeat) {
    case TaskRepeat::none:
    case TaskRepeat::custom:
        return std::nullopt;
    case TaskRepeat::daily:
        return QStringLiteral("RRULE:FREQ=DAILY");
    case TaskRepeat::weekdays:
        return QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR");
    case TaskRepeat::weekly:
        if (!day.isValid()) return std::nullopt;
        return QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=") + QLatin1String(weekdayCodes[day.dayOfWeek() - 1]);
    case TaskRepeat::monthly:
        if (!day.isValid()) return std::nullopt;
        // After the 28th, the earlier of that day and the month's last day: the 31st falls on the 30th in
        // April and on the 28th or 29th in February.
        if (day.day() <= 28) return QStringLiteral("RRULE:FREQ=MONTHLY;BYMONTHDAY=%1").arg(day.day());
        return QStringLiteral("RRULE:FREQ=MONTHLY;BYMONTHDAY=%1,-1;BYSETPOS=1").arg(day.day());
    }
    return std::nullopt;
}

QString describeRepeat(const std::optional<QString>& rule) {
    if (!rule) return QStringLiteral("Does not repeat");
    if (*rule == ruleFor(TaskRepeat::daily, {})) return QStringLiteral("Daily");
    if (*rule == ruleFor(TaskRepeat::weekdays, {})) return QStringLiteral("Every weekday");

    static const QRegularExpression weekly(QStringLiteral("^RRULE:FREQ=WEEKLY;BYDAY=(\\w\\w)$"));
    if (const auto match = weekly.match(*rule); match.hasMatch()) {
        const QString code = match.captured(1);
        const auto found = std::find_if(weekdayCodes.begin(), weekdayCodes.end(),
                                        [&](const char* c) { return code == QLatin1String(c); });
        if (found != weekdayCodes.end()) {
            const int dayOfWeek = int(found - weekdayCodes.begin()) + 1;
            static const QLocale english(QLocale::English, QLocale::UnitedStates);
            return QStringLiteral("Weekly on ") + english.dayName(dayOfWeek, QLocale::LongFormat);
        }
    }

    static const QRegularExpression monthly(
        QStringLiteral("^RRULE:FREQ=MONTHLY;BYMONTHDAY=(\\d+)(,-1;BYSETPOS=1)?$"));
    if (const auto match = monthly.match(*rule); match.hasMatch()) {
        bool ok = false;
        const qlonglong day = match.captured(1).toLongLong(&ok);
        if (ok) {
            return QStringLiteral("Monthly on the ") + ordinal(day) +
                   (match.hasCaptured(2) ? QStringLiteral(" (or last day)") : QString());
        }
    }

    static const QRegularExpression prefix(QStringLiteral("^rrule:"),
                                           QRegularExpression::CaseInsensitiveOption);
    return QString(*rule).remove(prefix);
}

std::optional<QString> parseCustomRule(const QString& text, const QDateTime& today) {
    static const QRegularExpression prefix(QStringLiteral("^rrule:"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString parts = text.trimmed().remove(prefix).trimmed().toUpper();
    if (parts.isEmpty()) return std::nullopt;
    const QString rule = rulePrefix + parts;
    const QDate from = requireDay(today, "day to count from");

    try {
        // A task repeats by days.
        if (const RecurrenceRule parsed = readRule(rule); parsed.isSubDaily() || parsed.setsTimeOfDay())
            return std::nullopt;
        if (!firstOccurrenceDay(rule, from)) return std::nullopt;
    } catch (const InvalidRecurrenceRule&) {
        return std::nullopt;
    }
    return rule;
}

std::optional<QDateTime> firstOccurrence(const QString& rule, const QDateTime& from) {
    const QDate day = requireDay(from, "start day");
    if (const auto first = firstOccurrenceDay(rule, day)) return localDay(*first);
    return std::nullopt;
}

std::optional<QDateTime> nextOccurrence(const SeriesProgress& series) {
    const QDate anchor = requireDay(series.anchor, "anchor day");
    const QDate last = requireDay(series.lastOccurrence, "last occurrence day");
    const QDate today = requireDay(series.today, "reference day");

    Instances instances(series.rule, anchor, std::max(last, today));
    // The latest occurrence that has fallen due since the last one; earlier missed ones are skipped.
    std::optional<QDate> due;
    std::optional<QDate> instance;
    while ((instance = instances.next()) && *instance <= today) {
        if (*instance > last) due = instance;
    }
    if (due) return localDay(*due);
    if (series.hasOpenOccurrence) return std::nullopt;
    // Nothing due and nothing open: the series still gets its next task, however far ahead.
    while (instance && *instance <= last)
        instance = instances.next();
    if (instance) return localDay(*instance);
    return std::nullopt;
}

} // namespace orvel
