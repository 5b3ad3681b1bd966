#pragma once

#include <QLoggingCategory>

namespace orvel {

// What the folder's files log: "orvel.weekly_planning". Defined once, as its files may be compiled together
// in one batch.
Q_DECLARE_LOGGING_CATEGORY(lcWeeklyPlanning)

} // namespace orvel
