#pragma once

#include "app/core/state/clock.h"
#include "app/core/state/provider.h"
#include "app/core/time/local_day.h"

#include <QDateTime>

// The current day and minute as providers, so what depends on "now" rebuilds when it moves on.

namespace orvel {

// The current time cut to the whole minute. It keeps no timer of its own: whoever shows a value that
// moves with the minute (the capacity bar's minute ticker) invalidates it at each minute's start.
inline const Provider<QDateTime> currentMinuteProvider{
    "currentMinuteProvider", [](Ref&) { return startOfMinute(clockNow()); }, Lifetime::autoDispose};

// The start of the current local day. It rolls over on the wall clock at the next local midnight, so a
// machine that slept across midnight sees the new day shortly after waking.
inline const Provider<QDateTime> currentDayProvider{"currentDayProvider", [](Ref& ref) {
                                                        const QDateTime today = localDayOf(clockNow());
                                                        ref.invalidateSelfAt(
                                                            localMidnight(localDate(today).addDays(1)));
                                                        return today;
                                                    }};

} // namespace orvel
