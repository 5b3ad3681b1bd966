#pragma once

#include "app/core/meetings/day_marker.h"

#include <QDateTime>
#include <QPointF>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

// The working-location menu of a day. It offers nothing yet: setting a working location is written back
// to the calendar, which arrives with the calendar write-back.

namespace orvel {

class RootNavigator;

QCoro::Task<void> showWorkingLocationMenuForDay(std::shared_ptr<RootNavigator> navigator, QDateTime day,
                                                QPointF screenPosition, std::vector<DayMarker> markers);

} // namespace orvel
