#include "app/core/meetings/recurrence_expander.h"

#include "app/core/time/local_day.h"
#include "app/core/time/meeting_time.h"
#include "app/core/time/recurrence_rule.h"

#include <QDebug>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <algorithm>

namespace orvel {

namespace {
Q_LOGGING_CATEGORY(lcMeetings, "orvel.meetings")
} // namespace

namespace {

constexpr qint64 fuzzyMatchSeconds = 90 * 60;

// One value of an EXDATE or RDATE line, as written.
struct DateValue {
    QDate date;
    QTime time; // 00:00 for a date without a time
    bool utc = false;
    std::optional<QTimeZone> zone; // from a TZID parameter the system knows
};

// The lines of a recurrence text that expansion reads.
struct SeriesLines {
    std::optional<QString> rule;
    std::vector<DateValue> excluded;
    std::vector<DateValue> extra;
    std::optional<QTimeZone> zone; // from "DTSTART;TZID=..." (UTC for "DTSTART:...Z"), none for the user's
};

// The TZID parameter of a line's name part ("EXDATE;TZID=America/New_York"), when the system knows it.
std::optional<QTimeZone> zoneParameter(const QString& name) {
    const QStringList parameters = name.split(u';');
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const QString parameter = parameters[i].trimmed();
        if (!parameter.startsWith(QStringLiteral("TZID="), Qt::CaseInsensitive)) continue;
        QString id = parameter.mid(5).trimmed();
        if (id.size() >= 2 && id.startsWith(u'"') && id.endsWith(u'"')) id = id.mid(1, id.size() - 2);
        QTimeZone zone(id.toUtf8());
        if (zone.isValid()) return zone;
        return std::nullopt;
    }
    return std::nullopt;
}

// The values of an EXDATE or RDATE line; values that are not a date or a date-time are skipped.
std::vector<DateValue> dateValues(const QString& line) {
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) return {};
    const std::optional<QTimeZone> zone = zoneParameter(line.left(colon));
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{4})([0-9]{2})([0-9]{2})(?:T([0-9]{2})([0-9]{2})([0-9]{2})(Z?))?$"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<DateValue> values;
    for (const QString& text : line.mid(colon + 1).split(u',')) {
        const QRegularExpressionMatch match = pattern.match(text.trimmed());
        if (!match.hasMatch()) continue;
        DateValue value;
        value.date = QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        value.time = match.hasCaptured(4) ? QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                                                  match.captured(6).toInt())
                                          : QTime(0, 0);
        if (!value.date.isValid() || !value.time.isValid()) continue;
        value.utc = !match.captured(7).isEmpty();
        value.zone = zone;
        values.push_back(value);
    }
    return values;
}

SeriesLines readLines(const QString& recurrence) {
    SeriesLines lines;
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    for (const QString& raw : recurrence.split(lineBreaks)) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        const QString upper = line.toUpper();
        if (upper.startsWith(u"RRULE")) {
            lines.rule = line;
        } else if (upper.startsWith(u"EXDATE")) {
            const auto values = dateValues(line);
            lines.excluded.insert(lines.excluded.end(), values.begin(), values.end());
        } else if (upper.startsWith(u"RDATE")) {
            const auto values = dateValues(line);
            lines.extra.insert(lines.extra.end(), values.begin(), values.end());
        } else if (upper.startsWith(u"DTSTART")) {
            const qsizetype colon = line.indexOf(u':');
            lines.zone = zoneParameter(colon < 0 ? line : line.left(colon));
            // A start written in UTC ("DTSTART:20240108T150000Z") repeats on UTC.
            if (!lines.zone && colon >= 0 && upper.endsWith(u'Z')) lines.zone = QTimeZone::utc();
        }
    }
    return lines;
}

// A week start other than Monday is dropped; the rest of the rule is kept as written.
QString cleanedRule(const QString& rule) {
    const qsizetype colon = rule.indexOf(u':');
    if (colon < 0) return rule;
    static const QRegularExpression otherWeekStart(QStringLiteral("^WKST=(?!MO$)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    QStringList parts = rule.mid(colon + 1).split(u';');
    parts.removeIf([](const QString& part) { return otherWeekStart.match(part.trimmed()).hasMatch(); });
    return rule.left(colon + 1) + parts.join(u';');
}

// The clock a timed series repeats on: the zone its recurrence names, when the system knows it, and the
// user's own otherwise, so a weekly 9:00 stays at 9:00 across both clock changes of the year. Readings of
// the clock are held as UTC values, as the rule engine takes them.
class SeriesClock {
public:
    explicit SeriesClock(std::optional<QTimeZone> zone) : zone_(std::move(zone)) {}

    bool isUtc() const { return zone_ && *zone_ == QTimeZone::utc(); }

    // The clock's reading at an instant.
    QDateTime readingAt(const QDateTime& instant) const {
        const QDateTime there = zone_ ? instant.toTimeZone(*zone_) : instant.toLocalTime();
        return QDateTime(there.date(), there.time(), Qt::UTC);
    }

    // The instant the clock reads `reading`. A reading skipped by a spring-forward change takes the offset
    // from before the change (02:30 becomes 03:30 daylight time); a reading repeated by a fall-back change
    // takes its first instant.
    QDateTime instantReading(const QDateTime& reading) const {
        const QDateTime asUtc(reading.date(), reading.time(), Qt::UTC);
        if (isUtc()) return asUtc;
        const int before = offsetAt(asUtc.addDays(-1));
        const int after = offsetAt(asUtc.addDays(1));
        const QDateTime withBefore = asUtc.addSecs(-before);
        // With no change around the reading, every branch below gives the same instant: the checks would
        // only cost two more time-zone conversions for each occurrence of every series.
        if (before == after) return withBefore;
        const QDateTime withAfter = asUtc.addSecs(-after);
        const bool beforeHolds = offsetAt(withBefore) == before;
        const bool afterHolds = offsetAt(withAfter) == after;
        if (beforeHolds && afterHolds) return std::min(withBefore, withAfter);
        if (afterHolds) return withAfter;
        return withBefore;
    }

private:
    int offsetAt(const QDateTime& instant) const {
        return zone_ ? zone_->offsetFromUtc(instant) : instant.toLocalTime().offsetFromUtc();
    }

    std::optional<QTimeZone> zone_; // none: the user's zone
};

QDateTime instantOf(const DateValue& value, const SeriesClock& seriesClock) {
    const QDateTime reading(value.date, value.time, Qt::UTC);
    if (value.utc) return reading;
    if (value.zone) return SeriesClock(value.zone).instantReading(reading);
    return seriesClock.instantReading(reading);
}

// An all-day occurrence starts at the first instant of its local day.
QDateTime allDayStartOf(QDate day) {
    return MeetingTime::allDayStart(day);
}

Meeting occurrenceOf(const Meeting& master, const QDateTime& start, const QDateTime& end) {
    Meeting occurrence = master;
    occurrence.startTime = start;
    occurrence.endTime = end;
    occurrence.recurringMeetingId.reset();
    occurrence.isCancelled = false;
    return occurrence;
}

Meeting exceptionOf(const Meeting& master, Meeting exception) {
    exception.iCalUid = master.iCalUid;
    return exception;
}

void warnAtLimit(const Meeting& master) {
    qCWarning(lcMeetings).noquote() << "Recurring meeting" << master.id << "stopped after"
                                    << maxInstancesPerSeries << "occurrences in one window";
}

std::vector<Meeting> expandTimed(const Meeting& master, const std::vector<Meeting>& exceptions,
                                 const SeriesLines& lines, const TimeWindow& window) {
    const SeriesClock clock(lines.zone);
    const QDateTime start0 = master.startTime.toUTC();
    const qint64 duration = start0.msecsTo(master.endTime);
    const QDateTime windowStart = window.start.toUTC();
    const QDateTime windowEnd = window.end.toUTC();
    // An occurrence that started before the window still counts while it lasts into it.
    const QDateTime from = windowStart.addMSecs(-duration);

    std::vector<QDateTime> candidates;
    std::optional<QString> rule;
    if (lines.rule) rule = cleanedRule(*lines.rule);
    if (rule && windowEnd > start0) {
        RecurrenceRule parsed(*rule);
        // Google gives UNTIL in UTC; on the series' own clock it must be read there too.
        if (const auto until = parsed.utcUntil()) parsed = parsed.withUntil(clock.readingAt(*until));
        // Near a clock change, wall-clock order and instant order can differ by the change, so the engine
        // is asked for a day more on each side and each instant is checked.
        const qint64 slack = clock.isUtc() ? 0 : 24 * 60 * 60;
        std::optional<QDateTime> wallFrom;
        if (from > start0) wallFrom = clock.readingAt(from).addSecs(-slack);
        const QDateTime wallEnd = clock.readingAt(windowEnd).addSecs(slack);
        RecurrenceInstances instances(parsed, clock.readingAt(start0), wallFrom, maxInstancesPerSeries);
        while (const auto reading = instances.nextTime()) {
            if (*reading >= wallEnd) break;
            const QDateTime start = clock.instantReading(*reading);
            if (start >= from && start < windowEnd) candidates.push_back(start);
        }
        if (instances.reachedReadLimit()) warnAtLimit(master);
    }
    for (const DateValue& value : lines.extra) {
        const QDateTime start = instantOf(value, clock);
        if (start >= from && start < windowEnd) candidates.push_back(start);
    }

    QSet<qint64> excluded;
    for (const DateValue& value : lines.excluded)
        excluded.insert(instantOf(value, clock).toMSecsSinceEpoch());
    std::vector<qint64> overridden;
    for (const Meeting& exception : exceptions)
        if (exception.originalStartTime)
            overridden.push_back(exception.originalStartTime->toMSecsSinceEpoch());
    // After a clock change an exception's original start can sit an hour off the generated slot; rules
    // that repeat within hours have slots too close together for that.
    const QString upperRule = rule.value_or(QString()).toUpper();
    const bool fuzzy = !upperRule.contains(u"FREQ=HOURLY") && !upperRule.contains(u"FREQ=MINUTELY") &&
                       !upperRule.contains(u"FREQ=SECONDLY");

    std::vector<Meeting> result;
    QSet<qint64> produced;
    for (const QDateTime& start : candidates) {
        const qint64 at = start.toMSecsSinceEpoch();
        if (excluded.contains(at)) continue;
        const bool isOverridden = std::any_of(overridden.begin(), overridden.end(), [&](qint64 original) {
            return original == at || (fuzzy && std::abs(original - at) <= fuzzyMatchSeconds * 1000);
        });
        if (isOverridden || produced.contains(at)) continue;
        produced.insert(at);
        const QDateTime end = start.addMSecs(duration);
        if (start < windowEnd && end > windowStart) result.push_back(occurrenceOf(master, start, end));
    }
    for (const Meeting& exception : exceptions) {
        if (!exception.isCancelled && exception.startTime < windowEnd && exception.endTime > windowStart)
            result.push_back(exceptionOf(master, exception));
    }
    return result;
}

std::vector<Meeting> expandAllDay(const Meeting& master, const std::vector<Meeting>& exceptions,
                                  const SeriesLines& lines, const TimeWindow& window) {
    const QDate day0 = localDate(master.startTime);
    const qint64 length = std::max<qint64>(1, day0.daysTo(localDate(master.endTime)));
    const QDate windowStartDay = localDate(window.start);
    const QDate windowEndDay = localDate(window.end);
    const QDate fromDay = windowStartDay.addDays(-length);

    std::vector<QDate> candidates;
    if (lines.rule && windowEndDay > day0) {
        const RecurrenceRule parsed(cleanedRule(*lines.rule));
        RecurrenceInstances instances(parsed, day0, fromDay > day0 ? std::optional(fromDay) : std::nullopt,
                                      maxInstancesPerSeries);
        while (const auto day = instances.nextDay()) {
            if (*day >= windowEndDay) break;
            candidates.push_back(*day);
        }
        if (instances.reachedReadLimit()) warnAtLimit(master);
    }
    for (const DateValue& value : lines.extra)
        if (value.date >= fromDay && value.date < windowEndDay) candidates.push_back(value.date);

    QSet<QDate> skipped;
    for (const DateValue& value : lines.excluded)
        skipped.insert(value.date);
    for (const Meeting& exception : exceptions)
        if (exception.originalStartTime) skipped.insert(localDate(*exception.originalStartTime));

    std::vector<Meeting> result;
    for (const QDate& day : candidates) {
        if (skipped.contains(day)) continue;
        skipped.insert(day); // produced once
        const QDate endDay = day.addDays(length);
        if (day < windowEndDay && endDay > windowStartDay)
            result.push_back(occurrenceOf(master, allDayStartOf(day), allDayStartOf(endDay)));
    }
    for (const Meeting& exception : exceptions) {
        if (exception.isCancelled) continue;
        const QDate startDay = localDate(exception.startTime);
        QDate endDay = localDate(exception.endTime);
        if (endDay <= startDay) endDay = startDay.addDays(1);
        if (startDay < windowEndDay && endDay > windowStartDay)
            result.push_back(exceptionOf(master, exception));
    }
    return result;
}

} // namespace

std::vector<Meeting> RecurrenceExpander::expand(const Meeting& master, const std::vector<Meeting>& exceptions,
                                                const TimeWindow& window) {
    if (!master.recurrence || master.recurrence->trimmed().isEmpty()) return {};
    const SeriesLines lines = readLines(*master.recurrence);
    std::vector<Meeting> result;
    try {
        result = master.isAllDay ? expandAllDay(master, exceptions, lines, window)
                                 : expandTimed(master, exceptions, lines, window);
    } catch (const RecurrenceRuleError& error) {
        // One unreadable rule hides its own series, not every meeting on the screen.
        qCWarning(lcMeetings).noquote()
            << "Recurring meeting" << master.id << "left out: its rule cannot be read:" << error.reason();
        return {};
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const Meeting& a, const Meeting& b) { return a.startTime < b.startTime; });
    return result;
}

std::vector<MeetingWithProject> expandRecurringOccurrences(const std::vector<MeetingWithProject>& masters,
                                                           const std::vector<MeetingWithProject>& exceptions,
                                                           const TimeWindow& window) {
    QHash<QString, std::vector<Meeting>> exceptionsOfMaster;
    QHash<QString, const MeetingWithProject*> exceptionById;
    for (const MeetingWithProject& exception : exceptions) {
        if (!exception.meeting.recurringMeetingId) continue;
        exceptionsOfMaster[*exception.meeting.recurringMeetingId].push_back(exception.meeting);
        exceptionById.insert(exception.meeting.id, &exception);
    }
    std::vector<MeetingWithProject> result;
    for (const MeetingWithProject& master : masters) {
        const auto found = exceptionsOfMaster.constFind(master.meeting.id);
        const std::vector<Meeting> none;
        for (Meeting& meeting : RecurrenceExpander::expand(
                 master.meeting, found != exceptionsOfMaster.cend() ? *found : none, window)) {
            // An exception filed under a project of its own shows that project; the rest, the series'.
            const MeetingWithProject* exception =
                meeting.recurringMeetingId ? exceptionById.value(meeting.id) : nullptr;
            std::optional<Project> project =
                exception && exception->meeting.projectId ? exception->project : master.project;
            result.push_back({std::move(meeting), std::move(project), master.optionalAttendanceDefault});
        }
    }
    return result;
}

std::optional<QDateTime> nearestOccurrenceStart(const Meeting& master, const std::vector<Meeting>& exceptions,
                                                const QDateTime& target) {
    const TimeWindow window{target.addDays(-366), target.addDays(366)};
    std::optional<QDateTime> nearest;
    qint64 nearestDistance = 0;
    for (const Meeting& occurrence : RecurrenceExpander::expand(master, exceptions, window)) {
        qint64 distance = 0;
        if (target < occurrence.startTime)
            distance = target.msecsTo(occurrence.startTime);
        else if (target > occurrence.endTime)
            distance = occurrence.endTime.msecsTo(target);
        if (!nearest || distance < nearestDistance) {
            nearest = occurrence.startTime;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace orvel
