#pragma once

#include "app/core/database/tables/calendar_accounts.h"

#include <QString>
#include <optional>
#include <vector>

namespace orvel {

// The two texts of the sidebar's footer: who the app belongs to, from the connected calendar accounts.
struct SidebarProfile {
    QString name;
    std::optional<QString> subtitle;

    // From the accounts in the order calendarAccountsProvider gives them: no account gives "Orvel" and
    // "No calendar connected"; otherwise the first account's display name (when it is not blank) over its
    // e-mail address, or the e-mail address alone, with "+N more" for the other accounts.
    static SidebarProfile fromAccounts(const std::vector<CalendarAccount>& accounts);

    bool operator==(const SidebarProfile&) const = default;
};

} // namespace orvel
