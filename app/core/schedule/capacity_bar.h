#pragma once

#include "app/core/database/tables/work_sessions.h"
#include "app/core/schedule/day_capacity.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>

// What the day capacity bar and the work-day tooltip say, so the widgets stay thin.

namespace orvel {

inline constexpr QRgb capacityGreen = 0xFF6D9755;
inline constexpr QRgb capacityAmber = 0xFFB45309;
inline constexpr QRgb capacityRed = 0xFFC8503C;

// The capacity of a day that can still take work: none for no capacity or a day before today.
std::optional<DayCapacity> plannableCapacity(const std::optional<DayCapacity>& capacity,
                                             const QDateTime& today);

// The capacity a day header or month cell shows a bar for: plannable days, and weekend days only when
// something is planned on them.
std::optional<DayCapacity> shownCapacity(const std::optional<DayCapacity>& capacity, const QDateTime& today,
                                         bool isWeekend);

// The share of the room that planned work takes, 0 to 1; a day without room is full when anything is
// planned on it.
double capacityFill(const DayCapacity& capacity);

// Red when overfull, amber from a fill of 0.85, green below.
QColor capacityColor(const DayCapacity& capacity);

// "2h 30m of 5h · 3 unestimated", or "Over by 1h 20m".
QString capacitySummary(const DayCapacity& capacity);

// The bar's tooltip, one line per figure.
QString capacityTooltip(const DayCapacity& capacity);

// When a past day's work started and ended and how long it lasted, or empty (no tooltip) for today, a
// later day or a day without a session.
QString workDayTooltipText(const QDateTime& day, const QDateTime& currentDay,
                           const std::optional<WorkSession>& session);

} // namespace orvel
