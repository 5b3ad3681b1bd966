#pragma once

#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/meetings/attendance.h"
#include "app/core/state/provider.h"

#include <vector>

namespace orvel {

// Every per-occurrence attendance row, live.
inline const StreamProvider<std::vector<MeetingAttendance>> occurrenceAttendanceRowsProvider{
    "occurrenceAttendanceRowsProvider",
    [](Ref& ref) { return ref.watch(meetingsDaoProvider)->watchOccurrenceAttendance(); },
    Lifetime::autoDispose};

// The recorded answer of each occurrence of a series, by attendanceOccurrenceKey; empty while the rows
// load or when they cannot be read, so the schedule still shows.
inline const Provider<OccurrenceAttendanceMap> occurrenceAttendanceProvider{
    "occurrenceAttendanceProvider",
    [](Ref& ref) {
        const auto& rows = ref.watch(occurrenceAttendanceRowsProvider);
        if (rows.hasError() || !rows.hasValue()) return OccurrenceAttendanceMap{};
        return buildOccurrenceAttendanceMap(rows.value());
    },
    Lifetime::autoDispose};

} // namespace orvel
