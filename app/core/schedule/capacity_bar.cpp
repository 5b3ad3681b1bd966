#include "app/core/schedule/capacity_bar.h"

#include "app/core/schedule/cal_date.h"
#include "app/core/time/local_day.h"
#include "app/core/time/work_duration.h"

#include <QStringList>
#include <algorithm>
#include <chrono>

namespace orvel {

std::optional<DayCapacity> plannableCapacity(const std::optional<DayCapacity>& capacity,
                                             const QDateTime& today) {
    if (!capacity || localDate(capacity->day) < localDate(today)) return std::nullopt;
    return capacity;
}

std::optional<DayCapacity> shownCapacity(const std::optional<DayCapacity>& capacity, const QDateTime& today,
                                         bool isWeekend) {
    auto p = plannableCapacity(capacity, today);
    if (!p || !isWeekend) return p;
    if (p->plannedMinutes > 0 || p->unestimatedTaskCount > 0) return p;
    return std::nullopt;
}

double capacityFill(const DayCapacity& capacity) {
    const int room = capacity.roomMinutes();
    if (room == 0) return capacity.plannedMinutes > 0 || capacity.unestimatedTaskCount > 0 ? 1.0 : 0.0;
    return std::clamp(double(capacity.plannedMinutes) / room, 0.0, 1.0);
}

QColor capacityColor(const DayCapacity& capacity) {
    if (capacity.isOverfull()) return QColor::fromRgba(capacityRed);
    if (capacityFill(capacity) >= 0.85) return QColor::fromRgba(capacityAmber);
    return QColor::fromRgba(capacityGreen);
}

QString capacitySummary(const DayCapacity& capacity) {
    QString text = capacity.isOverfull()
                       ? QStringLiteral("Over by ") + formatCapacityMinutes(-capacity.freeMinutes())
                       : formatCapacityMinutes(capacity.plannedMinutes) + QStringLiteral(" of ") +
                             formatCapacityMinutes(capacity.roomMinutes());
    if (capacity.unestimatedTaskCount != 0)
        text += QStringLiteral(" · %1 unestimated").arg(capacity.unestimatedTaskCount);
    return text;
}

QString capacityTooltip(const DayCapacity& capacity) {
    QStringList lines;
    lines << QStringLiteral("%1 %2 of %3 business hours")
                 .arg(formatCapacityMinutes(capacity.roomMinutes()),
                      capacity.elapsedMinutes > 0 ? QStringLiteral("left") : QStringLiteral("available"),
                      formatCapacityMinutes(capacity.businessMinutes));
    if (capacity.meetingMinutes > 0)
        lines << QStringLiteral("Meetings: ") + formatCapacityMinutes(capacity.meetingMinutes);
    if (capacity.loggedMinutes > 0)
        lines << QStringLiteral("Logged: ") + formatCapacityMinutes(capacity.loggedMinutes);
    lines << QStringLiteral("Planned: ") + formatCapacityMinutes(capacity.plannedMinutes);
    if (const int n = capacity.unestimatedTaskCount; n > 0)
        lines << QStringLiteral("%1 task%2 without an estimate").arg(n).arg(n == 1 ? "" : "s");
    lines << (capacity.isOverfull()
                  ? QStringLiteral("Over by ") + formatCapacityMinutes(-capacity.freeMinutes())
                  : QStringLiteral("Free: ") + formatCapacityMinutes(capacity.freeMinutes()));
    return lines.join(QLatin1Char('\n'));
}

QString workDayTooltipText(const QDateTime& day, const QDateTime& currentDay,
                           const std::optional<WorkSession>& session) {
    if (!session || localDate(day) >= localDate(currentDay)) return {};
    QStringList lines;
    if (!session->endedAt) {
        lines << formatClockTime(session->startedAt);
    } else {
        lines << formatClockTime(session->startedAt) + QStringLiteral(" - ") +
                     formatClockTime(*session->endedAt);
        const qint64 seconds = session->roundedDurationSeconds
                                   ? *session->roundedDurationSeconds
                                   : roundSecondsToQuarterHour(session->startedAt.secsTo(*session->endedAt));
        lines << formatWorkDuration(std::chrono::seconds(seconds)) + QStringLiteral(" total");
    }
    lines << QStringLiteral("Double-click to edit");
    return lines.join(QLatin1Char('\n'));
}

} // namespace orvel
