#pragma once

#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/tables/calendar_accounts.h"
#include "app/core/state/provider.h"

#include <vector>

namespace orvel {

// The connected calendar accounts, live, in the order the accounts' data-access object gives them.
inline const StreamProvider<std::vector<CalendarAccount>> calendarAccountsProvider{
    "calendarAccountsProvider", [](Ref& ref) { return ref.watch(calendarAccountsDaoProvider)->watchAll(); }};

} // namespace orvel
