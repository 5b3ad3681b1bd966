#include "app/shell/sidebar_profile.h"

#include <QStringList>

namespace orvel {

SidebarProfile SidebarProfile::fromAccounts(const std::vector<CalendarAccount>& accounts) {
    if (accounts.empty()) return {QStringLiteral("Orvel"), QStringLiteral("No calendar connected")};
    const CalendarAccount& first = accounts.front();
    const QString displayName = first.displayName.value_or(QString()).trimmed();
    const bool named = !displayName.isEmpty();

    QStringList parts;
    if (named) parts << first.email;
    if (accounts.size() > 1)
        parts << QStringLiteral("+%1 more").arg(static_cast<qsizetype>(accounts.size()) - 1);
    return {named ? displayName : first.email,
            parts.isEmpty() ? std::nullopt : std::optional<QString>(parts.join(QStringLiteral(" · ")))};
}

} // namespace orvel
