#pragma once

#include "app/core/meetings/recurrence_expander.h"

#include <QDateTime>
#include <optional>
#include <vector>

namespace orvel {

// How full one working day is: its business hours, meeting minutes (over the whole day and between now
// and the business end), the tasks scheduled on it and the minutes they commit. Plain arithmetic over
// values, read by the capacity views, the day-plan proposals and the agent server's day-load tool.
struct DayLoad {
    QDateTime day; // local midnight
    QDateTime now;
    int businessStartHour = 8;
    int businessEndHour = 17;
    int meetingMinutes = 0;
    int meetingMinutesAhead = 0;
    int scheduledTaskCount = 0;
    int committedMinutes = 0;

    // Business minutes from the later of now and the business start to the business end; 0 once over.
    int workingMinutesLeft() const;
    // What is still free once the meetings ahead and the committed work are taken off.
    int remainingCapacityMinutes() const;

    bool operator==(const DayLoad&) const = default;
};

// What an unestimated task is assumed to take.
inline constexpr int unestimatedTaskMinutes = 30;

// meetings: (start, end) spans; taskEstimates: the estimated minutes of each task scheduled on the day,
// none for a task without an estimate.
DayLoad buildDayLoad(int businessStartHour, int businessEndHour, const QDateTime& day,
                     const std::vector<TimeWindow>& meetings, const QDateTime& now,
                     const std::vector<std::optional<int>>& taskEstimates);

} // namespace orvel
