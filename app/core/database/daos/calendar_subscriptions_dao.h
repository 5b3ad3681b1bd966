#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/app_database.h"
#include "app/core/database/tables/calendar_subscriptions.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// The calendars of the connected accounts with their sync state. Every subscription returned has its
// date-times in UTC. A disabled calendar keeps no meetings: disabling deletes them and its sync state,
// so enabling it again syncs it from scratch.
class CalendarSubscriptionsDao {
public:
    explicit CalendarSubscriptionsDao(AppDatabase& db);

    QCoro::Task<std::optional<CalendarSubscription>> getById(const QString& id) const;
    // By display name.
    QCoro::Task<std::vector<CalendarSubscription>> getEnabled() const;
    Stream<std::vector<CalendarSubscription>> watchForAccount(const QString& accountId) const;
    // Adds the account's calendar, or renames and recolours it (none clears the colour), keeping
    // whether it is enabled, its optional-attendance default and its sync state.
    QCoro::Task<CalendarSubscription> upsertSubscription(const QString& accountId, const QString& externalId,
                                                         const QString& displayName,
                                                         const std::optional<QString>& color) const;
    // Stores the sync token (none clears it); a full sync also records its time.
    QCoro::Task<int> updateSyncToken(const QString& id, const std::optional<QString>& syncToken,
                                     bool wasFullSync, const QDateTime& syncedAt) const;
    QCoro::Task<int> setOptionalAttendanceDefault(const QString& id, bool optionalByDefault) const;
    // Disabling also clears the sync state and deletes the calendar's meetings, all in one transaction.
    QCoro::Task<void> setEnabled(const QString& id, bool enabled) const;

    // ---- One transaction across data-access objects ----------------------------------------------
    // Runs body(connection) on the database worker as one transaction, all of it or none, and resumes
    // with its result (an exception rolls everything back and is rethrown here). The body calls the
    // synchronous forms, those taking the SqlConnection, of this and the other data-access objects.
    template <typename F> auto transaction(F body) const { return db_.transaction(std::move(body)); }

    // ---- Synchronous forms, for transactions (database worker only) -----------------------------
    // `now` is the replaceable clock's time, read by the caller on the UI thread.
    int updateSyncToken(SqlConnection& c, const QString& id, const std::optional<QString>& syncToken,
                        bool wasFullSync, const QDateTime& syncedAt, const QDateTime& now) const;

private:
    AppDatabase& db_;
};

} // namespace orvel
