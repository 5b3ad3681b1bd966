#pragma once

#include "app/core/meetings/recurrence_expander.h"

#include <QDateTime>
#include <optional>
#include <vector>

namespace orvel {

// What the day-plan proposal weighs: today's business hours, its timed meetings, the time it is computed
// and the estimates (minutes, none when unknown) of the open tasks scheduled on it.
struct DayLoad {
    QDateTime day;
    int businessStartHour = 8;
    int businessEndHour = 17;
    std::vector<TimeWindow> meetings;
    QDateTime now;
    std::vector<std::optional<int>> taskEstimates;
};

inline DayLoad buildDayLoad(int businessStartHour, int businessEndHour, const QDateTime& day,
                            std::vector<TimeWindow> meetings, const QDateTime& now,
                            std::vector<std::optional<int>> taskEstimates) {
    return {day, businessStartHour, businessEndHour, std::move(meetings), now, std::move(taskEstimates)};
}

} // namespace orvel
