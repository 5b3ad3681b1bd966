#pragma once

#include "app/core/meetings/day_marker.h"

#include <QDateTime>
#include <QPointF>
#include <memory>
#include <vector>

namespace orvel {

class RootNavigator;

// The menu that sets a day's working location on the user's calendar, popped up at `position` (screen
// coordinates) with the day's markers. Writing locations back needs the calendar connection, which is not
// here yet, so for now it offers nothing.
void showWorkingLocationMenuForDay(std::shared_ptr<RootNavigator> navigator, const QDateTime& day,
                                   const QPointF& position, const std::vector<DayMarker>& markers);

} // namespace orvel
