#pragma once

#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/provider.h"

#include <vector>

namespace orvel {

// Every recurring series' master row with its project, live; expandRecurringOccurrences turns them into
// the occurrences of a window.
inline const StreamProvider<std::vector<MeetingWithProject>> recurringMastersProvider{
    "recurringMastersProvider",
    [](Ref& ref) { return ref.watch(meetingsDaoProvider)->watchRecurringMastersWithProject(); }};

// Every moved, edited or cancelled occurrence (exception row) with its project, live.
inline const StreamProvider<std::vector<MeetingWithProject>> recurringExceptionsProvider{
    "recurringExceptionsProvider",
    [](Ref& ref) { return ref.watch(meetingsDaoProvider)->watchRecurringExceptionsWithProject(); }};

} // namespace orvel
