#pragma once

#include "app/core/database/daos/meetings_dao.h"
#include "app/core/meetings/attendance.h"

#include <QDateTime>

// How many seconds of a meeting count as worked time inside a window. The weekly report, the day replay,
// attendance reconciliation and the untracked gaps all count meetings here, so their numbers agree.
// Pure functions over values.

namespace orvel {

// Never counts: cancelled, a working-location or out-of-office block, or an all-day or declined event the
// user recorded no actual time for.
bool meetingIsOutsideContribution(const MeetingWithProject& meeting);

// The meeting's counted seconds in [windowStart, windowEnd): its recorded contribution, else its length,
// spread over its span in proportion to the overlap (meetingTime's contributionSecondsInWindow). Without a
// recorded contribution a meeting the user did not attend counts nothing, and a tentative one, or one on a
// calendar whose attendance is optional, counts only when the user attended. The intent is the one
// resolveAttendance gives from the recorded answers and the inferred ones.
qint64 meetingContributionSecondsInWindow(const MeetingWithProject& meeting, const QDateTime& windowStart,
                                          const QDateTime& windowEnd,
                                          const OccurrenceAttendanceMap& occurrenceAttendance,
                                          const OccurrenceAttendanceMap& inferredAttendance);

} // namespace orvel
