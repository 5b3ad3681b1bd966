#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/tables/calendar_accounts.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class AppDatabase;

// The connected calendar accounts, one per e-mail address. Rows hold only the key of the account's
// token in the secure token store, never the token. Dates are returned as read (local time).
class CalendarAccountsDao {
public:
    explicit CalendarAccountsDao(AppDatabase& db);

    // Oldest first.
    QCoro::Task<std::vector<CalendarAccount>> getAll() const;
    Stream<std::vector<CalendarAccount>> watchAll() const;
    QCoro::Task<std::optional<CalendarAccount>> getById(const QString& id) const;
    // The account with exactly this address. Should an older file hold several, the oldest one answers,
    // always the same.
    QCoro::Task<std::optional<CalendarAccount>> getByEmail(const QString& email) const;
    // Signs the address in: updates the account of that address in place (keeping its id) or adds one.
    QCoro::Task<CalendarAccount> upsertAccount(const QString& email,
                                               const std::optional<QString>& displayName,
                                               const QString& tokenRef) const;
    // Its calendars and their meetings go with it.
    QCoro::Task<int> deleteAccount(const QString& id) const;

private:
    AppDatabase& db_;
};

} // namespace orvel
