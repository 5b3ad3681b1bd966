#pragma once

#include "app/core/state/clock.h"
#include "app/core/state/provider.h"
#include "app/core/time/local_day.h"

#include <QDateTime>

namespace orvel {

// The planner's current day (the start of the local date); it moves on at the next local midnight.
inline const Provider<QDateTime> currentDayProvider{"currentDayProvider", [](Ref& ref) {
                                                        const QDateTime today = localDayOf(clockNow());
                                                        ref.invalidateSelfAt(
                                                            localMidnight(today.date().addDays(1)));
                                                        return today;
                                                    }};

} // namespace orvel
