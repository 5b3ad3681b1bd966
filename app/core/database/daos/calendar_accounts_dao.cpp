#include "app/core/database/daos/calendar_accounts_dao.h"

#include "app/core/database/app_database.h"
#include "app/core/state/clock.h"

namespace orvel {

CalendarAccountsDao& AppDatabase::calendarAccountsDao() const {
    return daoOf<CalendarAccountsDao>();
}

namespace {

std::vector<OrderTerm> oldestFirst(const CalendarAccountsTable& accounts) {
    return {accounts.createdAt.asc(), Expr(QStringLiteral("rowid")).asc()};
}

// The address is not unique in the table; files from before sign-in upserted by address may hold two
// rows for one. Taking the oldest keeps sign-in working and always updates the same row.
std::optional<CalendarAccount> accountByEmail(SqlConnection& c, const CalendarAccountsTable& accounts,
                                              const QString& email) {
    return c.select(accounts)
        .where(accounts.email == email)
        .orderBy(oldestFirst(accounts))
        .limit(1)
        .getSingleOrNull();
}

} // namespace

CalendarAccountsDao::CalendarAccountsDao(AppDatabase& db) : db_(db) {}

QCoro::Task<std::vector<CalendarAccount>> CalendarAccountsDao::getAll() const {
    return db_.run([this](SqlConnection& c) {
        const auto& accounts = db_.calendarAccounts();
        return c.select(accounts).orderBy(oldestFirst(accounts)).get();
    });
}

Stream<std::vector<CalendarAccount>> CalendarAccountsDao::watchAll() const {
    return db_.watch([this](SqlConnection& c) {
        const auto& accounts = db_.calendarAccounts();
        return c.select(accounts).orderBy(oldestFirst(accounts)).get();
    });
}

QCoro::Task<std::optional<CalendarAccount>> CalendarAccountsDao::getById(const QString& id) const {
    return db_.run([this, id](SqlConnection& c) {
        const auto& accounts = db_.calendarAccounts();
        return c.selectByKey(accounts, id);
    });
}

QCoro::Task<std::optional<CalendarAccount>> CalendarAccountsDao::getByEmail(const QString& email) const {
    return db_.run(
        [this, email](SqlConnection& c) { return accountByEmail(c, db_.calendarAccounts(), email); });
}

QCoro::Task<CalendarAccount> CalendarAccountsDao::upsertAccount(const QString& email,
                                                                const std::optional<QString>& displayName,
                                                                const QString& tokenRef) const {
    const QDateTime now = clockNow();
    return db_.transaction([this, email, displayName, tokenRef, now](SqlConnection& c) {
        const auto& accounts = db_.calendarAccounts();
        if (const auto existing = accountByEmail(c, accounts, email)) {
            CalendarAccountsCompanion changes;
            changes.provider = CalendarProvider::google;
            changes.displayName = displayName;
            changes.tokenRef = tokenRef;
            changes.updatedAt = now;
            c.update(accounts, changes, accounts.id == existing->id);
            return c.select(accounts).where(accounts.id == existing->id).getSingle();
        }
        auto account = CalendarAccountsCompanion::insert(email, tokenRef);
        account.provider = CalendarProvider::google;
        account.displayName = displayName;
        account.createdAt = now;
        account.updatedAt = now;
        return c.insertReturning(accounts, account);
    });
}

QCoro::Task<int> CalendarAccountsDao::deleteAccount(const QString& id) const {
    return db_.run([this, id](SqlConnection& c) {
        const auto& accounts = db_.calendarAccounts();
        return c.deleteWhere(accounts, accounts.id == id);
    });
}

} // namespace orvel
