#include "app/core/time/task_recurrence.h"

#include "app/core/time/local_day.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <libical/ical.h>
#include <memory>
#include <mutex>

namespace orvel {

namespace {

constexpr qint64 horizonDays = 2928;

// Index 0 to 6 = Monday to Sunday, as QDate::dayOfWeek() - 1.
constexpr std::array<const char*, 7> weekdayCodes{"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

const QString rulePrefix = QStringLiteral("RRULE:");

// libical keeps process-wide state (its error number, time zone caches), so only one thread may be
// inside it at a time.
std::mutex& engineMutex() {
    static std::mutex mutex;
    return mutex;
}

// Call with engineMutex held.
void prepareEngine() {
    // A libical built with fatal errors would abort on the first bad rule; bad rules are ordinary input.
    static const bool prepared = [] {
        icalerror_set_errors_are_fatal(0);
        return true;
    }();
    (void)prepared;
}

bool isSubDaily(icalrecurrencetype_frequency frequency) {
    return frequency == ICAL_SECONDLY_RECURRENCE || frequency == ICAL_MINUTELY_RECURRENCE ||
           frequency == ICAL_HOURLY_RECURRENCE;
}

QString engineError(const char* fallback) {
    if (icalerrno != ICAL_NO_ERROR) return QString::fromUtf8(icalerror_strerror(icalerrno));
    return QString::fromUtf8(fallback);
}

// The rule parts of a rule text, as the engine reads them. Owns the one string the engine may allocate
// for them (the RSCALE value). Throws InvalidRecurrenceRule.
class ParsedRule {
public:
    explicit ParsedRule(const QString& rule) {
        prepareEngine();
        const QString parts = rule.startsWith(rulePrefix) ? rule.mid(rulePrefix.size()) : rule;
        icalerror_clear_errno();
        value_ = icalrecurrencetype_from_string(parts.toUtf8().constData());
        if (value_.freq == ICAL_NO_RECURRENCE)
            throw InvalidRecurrenceRule(rule, engineError("The rule has no frequency."));
    }
    ~ParsedRule() { icalmemory_free_buffer(value_.rscale); }
    ParsedRule(const ParsedRule&) = delete;
    ParsedRule& operator=(const ParsedRule&) = delete;

    const icalrecurrencetype& value() const { return value_; }

private:
    icalrecurrencetype value_;
};

// A day as the engine sees it: a date, with no time and no zone.
icaltimetype engineDay(QDate day) {
    icaltimetype value{};
    value.year = day.year();
    value.month = day.month();
    value.day = day.day();
    value.is_date = 1;
    return value;
}

QDate requireDay(const QDateTime& value, const char* what) {
    if (!value.isValid())
        throw std::invalid_argument(std::string("A recurrence needs a valid ") + what + ".");
    return value.date();
}

QDateTime localDay(QDate day) {
    return localMidnight(day);
}

// The rule's instances from the anchor (the series start), in ascending order, read one at a time and
// ending before the horizon: 2928 days after the later of the anchor and `through`. Call with
// engineMutex held.
class Instances {
public:
    Instances(const QString& rule, QDate anchor, QDate through)
        : rule_(rule), bound_(std::max(anchor, through).addDays(horizonDays)) {
        // Expanding by hours or finer would take millions of steps to cross a few days.
        if (isSubDaily(rule_.value().freq))
            throw InvalidRecurrenceRule(rule, QStringLiteral("The rule repeats more often than daily."));
        icalerror_clear_errno();
        iterator_.reset(icalrecur_iterator_new(rule_.value(), engineDay(anchor)));
        if (!iterator_) throw InvalidRecurrenceRule(rule, engineError("The rule cannot be expanded."));
    }

    std::optional<QDate> next() {
        if (done_) return std::nullopt;
        const icaltimetype instance = icalrecur_iterator_next(iterator_.get());
        const QDate day(instance.year, instance.month, instance.day);
        if (icaltime_is_null_time(instance) || !day.isValid() || day >= bound_) {
            done_ = true;
            return std::nullopt;
        }
        return day;
    }

private:
    struct Free {
        void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
    };
    ParsedRule rule_; // outlives the iterator, which shares its strings
    std::unique_ptr<icalrecur_iterator, Free> iterator_;
    QDate bound_;
    bool done_ = false;
};

// Call with engineMutex held.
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
    const QDate day = anchor.date();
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

    const std::scoped_lock lock(engineMutex());
    try {
        const ParsedRule parsed(rule);
        const icalrecurrencetype& recurrence = parsed.value();
        // A task repeats by days.
        if (isSubDaily(recurrence.freq) || recurrence.by_hour[0] != ICAL_RECURRENCE_ARRAY_MAX ||
            recurrence.by_minute[0] != ICAL_RECURRENCE_ARRAY_MAX ||
            recurrence.by_second[0] != ICAL_RECURRENCE_ARRAY_MAX)
            return std::nullopt;
        if (!firstOccurrenceDay(rule, from)) return std::nullopt;
    } catch (const InvalidRecurrenceRule&) {
        return std::nullopt;
    }
    return rule;
}

std::optional<QDateTime> firstOccurrence(const QString& rule, const QDateTime& from) {
    const QDate day = requireDay(from, "start day");
    const std::scoped_lock lock(engineMutex());
    if (const auto first = firstOccurrenceDay(rule, day)) return localDay(*first);
    return std::nullopt;
}

std::optional<QDateTime> nextOccurrence(const SeriesProgress& series) {
    const QDate anchor = requireDay(series.anchor, "anchor day");
    const QDate last = requireDay(series.lastOccurrence, "last occurrence day");
    const QDate today = requireDay(series.today, "reference day");

    const std::scoped_lock lock(engineMutex());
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
