#include "app/core/database/daos/calendar_subscriptions_dao.h"

#include "app/core/database/app_database.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/state/clock.h"

namespace orvel {

CalendarSubscriptionsDao& AppDatabase::calendarSubscriptionsDao() const {
    return daoOf<CalendarSubscriptionsDao>();
}

namespace {

CalendarSubscription withUtcTimes(CalendarSubscription subscription) {
    if (subscription.lastFullSyncAt) subscription.lastFullSyncAt = subscription.lastFullSyncAt->toUTC();
    subscription.createdAt = subscription.createdAt.toUTC();
    subscription.updatedAt = subscription.updatedAt.toUTC();
    return subscription;
}

std::optional<CalendarSubscription> withUtcTimes(std::optional<CalendarSubscription> subscription) {
    if (subscription) *subscription = withUtcTimes(std::move(*subscription));
    return subscription;
}

std::vector<CalendarSubscription> withUtcTimes(std::vector<CalendarSubscription> subscriptions) {
    for (auto& subscription : subscriptions)
        subscription = withUtcTimes(std::move(subscription));
    return subscriptions;
}

CalendarSubscription byId(SqlConnection& c, const CalendarSubscriptionsTable& subscriptions,
                          const QString& id) {
    return withUtcTimes(c.select(subscriptions).where(subscriptions.id == id).getSingle());
}

} // namespace

CalendarSubscriptionsDao::CalendarSubscriptionsDao(AppDatabase& db) : db_(db) {}

QCoro::Task<std::optional<CalendarSubscription>> CalendarSubscriptionsDao::getById(const QString& id) const {
    return db_.run([this, id](SqlConnection& c) {
        const auto& subscriptions = db_.calendarSubscriptions();
        return withUtcTimes(c.selectByKey(subscriptions, id));
    });
}

QCoro::Task<std::vector<CalendarSubscription>> CalendarSubscriptionsDao::getEnabled() const {
    return db_.run([this](SqlConnection& c) {
        const auto& subscriptions = db_.calendarSubscriptions();
        return withUtcTimes(c.select(subscriptions)
                                .where(subscriptions.enabled == true)
                                .orderBy({subscriptions.displayName.asc()})
                                .get());
    });
}

Stream<std::vector<CalendarSubscription>>
CalendarSubscriptionsDao::watchForAccount(const QString& accountId) const {
    return db_.watch([this, accountId](SqlConnection& c) {
        const auto& subscriptions = db_.calendarSubscriptions();
        return withUtcTimes(c.select(subscriptions)
                                .where(subscriptions.accountId == accountId)
                                .orderBy({subscriptions.displayName.asc()})
                                .get());
    });
}

QCoro::Task<CalendarSubscription>
CalendarSubscriptionsDao::upsertSubscription(const QString& accountId, const QString& externalId,
                                             const QString& displayName,
                                             const std::optional<QString>& color) const {
    const QDateTime now = clockNow();
    return db_.transaction([this, accountId, externalId, displayName, color, now](SqlConnection& c) {
        const auto& subscriptions = db_.calendarSubscriptions();
        const auto existing =
            c.select(subscriptions)
                .where(subscriptions.accountId == accountId && subscriptions.externalId == externalId)
                .getSingleOrNull();
        if (existing) {
            CalendarSubscriptionsCompanion changes;
            changes.displayName = displayName;
            changes.color = color;
            changes.updatedAt = now;
            c.update(subscriptions, changes, subscriptions.id == existing->id);
            return byId(c, subscriptions, existing->id);
        }
        auto subscription = CalendarSubscriptionsCompanion::insert(accountId, externalId, displayName);
        const QString id = genId();
        subscription.id = id;
        subscription.color = color;
        subscription.enabled = true;
        subscription.createdAt = now;
        subscription.updatedAt = now;
        return withUtcTimes(c.insertReturning(subscriptions, subscription));
    });
}

QCoro::Task<int> CalendarSubscriptionsDao::updateSyncToken(const QString& id,
                                                           const std::optional<QString>& syncToken,
                                                           bool wasFullSync,
                                                           const QDateTime& syncedAt) const {
    const QDateTime now = clockNow();
    return db_.run([this, id, syncToken, wasFullSync, syncedAt, now](SqlConnection& c) {
        return updateSyncToken(c, id, syncToken, wasFullSync, syncedAt, now);
    });
}

int CalendarSubscriptionsDao::updateSyncToken(SqlConnection& c, const QString& id,
                                              const std::optional<QString>& syncToken, bool wasFullSync,
                                              const QDateTime& syncedAt, const QDateTime& now) const {
    CalendarSubscriptionsCompanion changes;
    changes.syncToken = syncToken;
    changes.updatedAt = now;
    if (wasFullSync) changes.lastFullSyncAt = syncedAt;
    const auto& subscriptions = db_.calendarSubscriptions();
    return c.update(subscriptions, changes, subscriptions.id == id);
}

QCoro::Task<int> CalendarSubscriptionsDao::setOptionalAttendanceDefault(const QString& id,
                                                                        bool optionalByDefault) const {
    CalendarSubscriptionsCompanion changes;
    changes.optionalAttendanceDefault = optionalByDefault;
    changes.updatedAt = clockNow();
    return db_.run([this, id, changes](SqlConnection& c) {
        const auto& subscriptions = db_.calendarSubscriptions();
        return c.update(subscriptions, changes, subscriptions.id == id);
    });
}

QCoro::Task<void> CalendarSubscriptionsDao::setEnabled(const QString& id, bool enabled) const {
    CalendarSubscriptionsCompanion changes;
    changes.enabled = enabled;
    changes.updatedAt = clockNow();
    if (!enabled) {
        // Forgetting the sync state makes the next sync after enabling again a full one.
        changes.syncToken = std::nullopt;
        changes.lastFullSyncAt = std::nullopt;
    }
    return db_.transaction([this, id, enabled, changes](SqlConnection& c) {
        const auto& subscriptions = db_.calendarSubscriptions();
        c.update(subscriptions, changes, subscriptions.id == id);
        if (!enabled) {
            const auto& meetings = db_.meetings();
            c.deleteWhere(meetings, meetings.calendarSubscriptionId == id);
        }
    });
}

} // namespace orvel
