#pragma once

#include "app/core/database/tables/calendar_accounts.h"
#include "app/core/state/provider.h"

#include <vector>

namespace orvel {

// The connected calendar accounts, live. No account can be connected before Google sign-in exists, so
// for now the list is empty.
inline const StreamProvider<std::vector<CalendarAccount>> calendarAccountsProvider{
    "calendarAccountsProvider", [](Ref&) {
        return Stream<std::vector<CalendarAccount>>(
            [](std::shared_ptr<StreamSink<std::vector<CalendarAccount>>> sink) -> std::function<void()> {
                sink->add({});
                return {};
            });
    }};

} // namespace orvel
