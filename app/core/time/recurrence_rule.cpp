#include "app/core/time/recurrence_rule.h"

#include <algorithm>
#include <libical/ical.h>
#include <mutex>

namespace orvel {

namespace {

// libical keeps process-wide state (its error number, time zone caches), so only one thread may be
// inside it at a time.
std::unique_lock<std::mutex> lockEngine() {
    static std::mutex mutex;
    std::unique_lock lock(mutex);
    // A libical built with fatal errors would abort on the first bad rule; bad rules are ordinary input.
    static const bool prepared = [] {
        icalerror_set_errors_are_fatal(0);
        return true;
    }();
    (void)prepared;
    return lock;
}

// Call with the engine locked.
QString engineError(const char* fallback) {
    if (icalerrno != ICAL_NO_ERROR) return QString::fromUtf8(icalerror_strerror(icalerrno));
    return QString::fromUtf8(fallback);
}

icaltimetype engineDay(QDate day) {
    // Not icaltime_null_date(): it sets the time fields to -1, which throws the iteration off.
    icaltimetype value{};
    value.is_date = 1;
    value.year = day.year();
    value.month = day.month();
    value.day = day.day();
    return value;
}

// A wall-clock reading with no zone (floating, in the engine's words).
icaltimetype engineTime(const QDateTime& reading) {
    icaltimetype value{};
    const QDate date = reading.date();
    const QTime time = reading.time();
    value.year = date.year();
    value.month = date.month();
    value.day = date.day();
    value.hour = time.hour();
    value.minute = time.minute();
    value.second = time.second();
    return value;
}

QDateTime readingOf(const icaltimetype& value) {
    return QDateTime(QDate(value.year, value.month, value.day), QTime(value.hour, value.minute, value.second),
                     Qt::UTC);
}

qint64 secondsPerStep(icalrecurrencetype_frequency frequency) {
    switch (frequency) {
    case ICAL_SECONDLY_RECURRENCE:
        return 1;
    case ICAL_MINUTELY_RECURRENCE:
        return 60;
    case ICAL_HOURLY_RECURRENCE:
        return 60 * 60;
    default:
        return 0;
    }
}

} // namespace

RecurrenceRuleError::RecurrenceRuleError(const QString& reason)
    : std::runtime_error(reason.toStdString()), reason_(reason) {}

// The engine's reading of a rule. Owns the one string the engine may allocate for it (RSCALE).
struct RecurrenceRule::Parsed {
    QString text;
    icalrecurrencetype value{};

    // Call with the engine locked.
    explicit Parsed(const QString& ruleText) : text(ruleText) {
        const qsizetype colon = ruleText.indexOf(u':');
        const QString parts = colon < 0 ? ruleText : ruleText.mid(colon + 1);
        icalerror_clear_errno();
        value = icalrecurrencetype_from_string(parts.trimmed().toUtf8().constData());
        if (value.freq == ICAL_NO_RECURRENCE)
            throw RecurrenceRuleError(engineError("The rule has no frequency."));
    }
    ~Parsed() { icalmemory_free_buffer(value.rscale); }
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;
};

RecurrenceRule::RecurrenceRule(const QString& text) {
    const auto lock = lockEngine();
    parsed_ = std::make_shared<const Parsed>(text);
}

RecurrenceFrequency RecurrenceRule::frequency() const {
    switch (parsed_->value.freq) {
    case ICAL_SECONDLY_RECURRENCE:
        return RecurrenceFrequency::secondly;
    case ICAL_MINUTELY_RECURRENCE:
        return RecurrenceFrequency::minutely;
    case ICAL_HOURLY_RECURRENCE:
        return RecurrenceFrequency::hourly;
    case ICAL_DAILY_RECURRENCE:
        return RecurrenceFrequency::daily;
    case ICAL_WEEKLY_RECURRENCE:
        return RecurrenceFrequency::weekly;
    case ICAL_MONTHLY_RECURRENCE:
        return RecurrenceFrequency::monthly;
    default:
        return RecurrenceFrequency::yearly;
    }
}

bool RecurrenceRule::isSubDaily() const {
    return secondsPerStep(parsed_->value.freq) > 0;
}

bool RecurrenceRule::setsTimeOfDay() const {
    const icalrecurrencetype& value = parsed_->value;
    return value.by_hour[0] != ICAL_RECURRENCE_ARRAY_MAX || value.by_minute[0] != ICAL_RECURRENCE_ARRAY_MAX ||
           value.by_second[0] != ICAL_RECURRENCE_ARRAY_MAX;
}

bool RecurrenceRule::hasCount() const {
    return parsed_->value.count > 0;
}

std::optional<QDateTime> RecurrenceRule::utcUntil() const {
    const icaltimetype& until = parsed_->value.until;
    if (icaltime_is_null_time(until) || until.is_date || !icaltime_is_utc(until)) return std::nullopt;
    return readingOf(until);
}

RecurrenceRule RecurrenceRule::withUntil(const QDateTime& wallClock) const {
    const auto lock = lockEngine();
    auto parsed = std::make_shared<Parsed>(parsed_->text);
    parsed->value.until = engineTime(wallClock);
    return RecurrenceRule(std::shared_ptr<const Parsed>(std::move(parsed)));
}

struct RecurrenceInstances::Iterator {
    icalrecur_iterator* handle = nullptr;
    // Instances before this are read and dropped: where the engine cannot start the series later itself.
    std::optional<icaltimetype> skipBefore;
    bool done = false;

    ~Iterator() {
        if (!handle) return;
        const auto lock = lockEngine();
        icalrecur_iterator_free(handle);
    }

    // Call with the engine locked.
    void open(const icalrecurrencetype& rule, const icaltimetype& start) {
        if (handle) icalrecur_iterator_free(handle);
        icalerror_clear_errno();
        handle = icalrecur_iterator_new(rule, start);
        if (!handle) throw RecurrenceRuleError(engineError("The rule cannot be expanded."));
    }
};

RecurrenceInstances::RecurrenceInstances(const RecurrenceRule& rule, QDate start, std::optional<QDate> from,
                                         qsizetype maxReads)
    : rule_(rule), iterator_(std::make_unique<Iterator>()), readsLeft_(maxReads) {
    const auto lock = lockEngine();
    const icalrecurrencetype& value = rule_.parsed_->value;
    iterator_->open(value, engineDay(start));
    if (!from || *from <= start) return;
    // The engine starts later only without COUNT, which must be counted from the series start.
    if (value.count > 0 || !icalrecur_iterator_set_start(iterator_->handle, engineDay(*from))) {
        iterator_->open(value, engineDay(start));
        iterator_->skipBefore = engineDay(*from);
    }
}

RecurrenceInstances::RecurrenceInstances(const RecurrenceRule& rule, const QDateTime& start,
                                         std::optional<QDateTime> from, qsizetype maxReads)
    : rule_(rule), iterator_(std::make_unique<Iterator>()), readsLeft_(maxReads) {
    const auto lock = lockEngine();
    const icalrecurrencetype& value = rule_.parsed_->value;
    const QDateTime first = QDateTime(start.date(), start.time(), Qt::UTC);
    iterator_->open(value, engineTime(first));
    if (!from) return;
    const QDateTime later = QDateTime(from->date(), from->time(), Qt::UTC);
    if (later <= first) return;
    if (value.count > 0) {
        iterator_->skipBefore = engineTime(later);
        return;
    }
    if (const qint64 step = secondsPerStep(value.freq) * std::max(1, int(value.interval)); step > 0) {
        // The engine loses the series' phase when it starts an hourly or finer rule later, so the series is
        // begun afresh at its last step before `from`: the same instances from there on.
        const qint64 steps = first.secsTo(later) / step;
        iterator_->open(value, engineTime(first.addSecs(steps * step)));
        iterator_->skipBefore = engineTime(later);
        return;
    }
    if (!icalrecur_iterator_set_start(iterator_->handle, engineTime(later))) {
        iterator_->open(value, engineTime(first));
        iterator_->skipBefore = engineTime(later);
    }
}

RecurrenceInstances::~RecurrenceInstances() = default;

namespace {

// The next instance of the iterator at or after its skip bound; none at the end or at the read limit.
// Call with the engine locked.
std::optional<icaltimetype> nextInstance(icalrecur_iterator* handle,
                                         const std::optional<icaltimetype>& skipBefore, qsizetype& readsLeft,
                                         bool& reachedLimit, bool& done) {
    while (!done) {
        if (readsLeft <= 0) {
            reachedLimit = true;
            done = true;
            break;
        }
        --readsLeft;
        const icaltimetype instance = icalrecur_iterator_next(handle);
        if (icaltime_is_null_time(instance) ||
            !QDate(instance.year, instance.month, instance.day).isValid()) {
            done = true;
            break;
        }
        if (skipBefore && icaltime_compare(instance, *skipBefore) < 0) continue;
        return instance;
    }
    return std::nullopt;
}

} // namespace

std::optional<QDate> RecurrenceInstances::nextDay() {
    const auto lock = lockEngine();
    const auto instance =
        nextInstance(iterator_->handle, iterator_->skipBefore, readsLeft_, reachedLimit_, iterator_->done);
    if (!instance) return std::nullopt;
    return QDate(instance->year, instance->month, instance->day);
}

std::optional<QDateTime> RecurrenceInstances::nextTime() {
    const auto lock = lockEngine();
    const auto instance =
        nextInstance(iterator_->handle, iterator_->skipBefore, readsLeft_, reachedLimit_, iterator_->done);
    if (!instance) return std::nullopt;
    return readingOf(*instance);
}

} // namespace orvel
