#pragma once

#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/tables/calendar_accounts.h"
#include "app/core/database/tables/calendar_subscriptions.h"
#include "app/core/state/provider.h"

#include <vector>

namespace orvel {

// The connected calendar accounts, live, in the order the accounts' data-access object gives them.
inline const StreamProvider<std::vector<CalendarAccount>> calendarAccountsProvider{
    "calendarAccountsProvider", [](Ref& ref) { return ref.watch(calendarAccountsDaoProvider)->watchAll(); }};

// One account's calendars, live; let go once nothing shows them.
inline const StreamProviderFamily<std::vector<CalendarSubscription>, QString>
    calendarSubscriptionsForAccountProvider{
        "calendarSubscriptionsForAccountProvider",
        [](Ref& ref, const QString& accountId) {
            return ref.watch(calendarSubscriptionsDaoProvider)->watchForAccount(accountId);
        },
        Lifetime::autoDispose};

} // namespace orvel
