#pragma once

#include <QString>
#include <exception>

namespace orvel {

// The one sentence the user reads for any calendar failure: a sign-in, a listing, a write or the
// keyring. `accountLabel` is the account's e-mail address.
QString calendarErrorMessage(const std::exception_ptr& error, const QString& accountLabel);

} // namespace orvel
