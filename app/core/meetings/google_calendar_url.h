#pragma once

#include <QString>
#include <optional>

namespace orvel {

// An event's Google Calendar web link that opens in the given account: "authuser" set to the e-mail
// (replacing one already there, the other parameters kept in order). Without an e-mail, or for a link
// that is not a URL, the link is returned unchanged.
QString googleCalendarUrlForAccount(const QString& webLink, const std::optional<QString>& accountEmail);

} // namespace orvel
