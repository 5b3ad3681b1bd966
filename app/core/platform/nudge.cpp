#include "app/core/platform/nudge.h"

#include "app/core/time/local_day.h"

#include <QStringList>

namespace orvel {

namespace {

QString payloadDate(const QDateTime& day) {
    const QDate date = localDate(day);
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

// A date (taken as local midnight) or a date and time in ISO 8601 form; invalid when neither.
QDateTime parseDay(const QString& text) {
    // QDate would read the date part of a date and time and drop the rest, so only a bare date goes there.
    if (text.size() == 10) return localMidnight(QDate::fromString(text, Qt::ISODate));
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

} // namespace

QString NudgeTarget::toPayload() const {
    if (const auto* standup = as<StandupDraftTarget>())
        return QStringLiteral("standup:") + payloadDate(standup->day);
    if (const auto* replay = as<DayReplayTarget>())
        return QStringLiteral("replay:") + payloadDate(replay->day);
    return QStringLiteral("today");
}

NudgeTarget NudgeTarget::fromPayload(const QString& payload) {
    QStringList parts = payload.split(QLatin1Char(':'));
    const QString kind = parts.takeFirst();
    if (parts.isEmpty()) return TodayTarget{};
    const QDateTime day = parseDay(parts.join(QLatin1Char(':')));
    if (!day.isValid()) return TodayTarget{};
    if (kind == u"standup") return StandupDraftTarget{day};
    if (kind == u"replay") return DayReplayTarget{day};
    return TodayTarget{};
}

} // namespace orvel
