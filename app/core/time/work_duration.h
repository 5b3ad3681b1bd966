#pragma once

#include <QString>
#include <chrono>

namespace orvel {

// Worked seconds rounded to the nearest quarter hour, half way rounding up; 0 for zero or negative input.
qint64 roundSecondsToQuarterHour(qint64 seconds);

// The one way a worked duration is shown: whole hours, then the minutes padded to two digits, as in
// "1h 05m". Seconds are dropped, hours never wrap into days and no sign is shown.
QString formatWorkDuration(std::chrono::milliseconds duration);

} // namespace orvel
