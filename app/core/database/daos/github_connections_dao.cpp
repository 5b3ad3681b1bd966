#include "app/core/database/daos/github_connections_dao.h"

#include "app/core/database/app_database.h"

namespace orvel {

GithubConnectionsDao& AppDatabase::githubConnectionsDao() const {
    return daoOf<GithubConnectionsDao>();
}

namespace {
std::vector<GithubConnection> oldestFirst(SqlConnection& c, const GithubConnectionsTable& connections) {
    return c.select(connections).orderBy({connections.createdAt.asc()}).get();
}
} // namespace

GithubConnectionsDao::GithubConnectionsDao(AppDatabase& db) : db_(db) {}

const GithubConnectionsTable& GithubConnectionsDao::githubConnections() const {
    return db_.githubConnections();
}

Stream<std::vector<GithubConnection>> GithubConnectionsDao::watchConnections() const {
    const GithubConnectionsTable* connections = &db_.githubConnections();
    return db_.watch([connections](SqlConnection& c) { return oldestFirst(c, *connections); });
}

QCoro::Task<std::vector<GithubConnection>> GithubConnectionsDao::getConnections() const {
    const GithubConnectionsTable* connections = &db_.githubConnections();
    return db_.run([connections](SqlConnection& c) { return oldestFirst(c, *connections); });
}

QCoro::Task<std::optional<GithubConnection>> GithubConnectionsDao::getConnection(const QString& host) const {
    const GithubConnectionsTable* connections = &db_.githubConnections();
    return db_.run([connections, host](SqlConnection& c) {
        return c.select(*connections).where(connections->host == host).getSingleOrNull();
    });
}

QCoro::Task<void> GithubConnectionsDao::upsertConnection(const QString& host,
                                                         const std::optional<QString>& login,
                                                         GithubAuthMethod authMethod,
                                                         const QString& tokenRef) const {
    const GithubConnectionsTable* connections = &db_.githubConnections();
    GithubConnectionsCompanion row = GithubConnectionsCompanion::insert(host, authMethod, tokenRef);
    row.login = login;
    row.updatedAt = QDateTime::currentDateTime();
    // created_at is left absent: its default applies to a new host and an update never writes it.
    return db_.run([connections, row](SqlConnection& c) { c.upsert(*connections, row); });
}

QCoro::Task<int> GithubConnectionsDao::deleteConnection(const QString& host) const {
    const GithubConnectionsTable* connections = &db_.githubConnections();
    return db_.run([connections, host](SqlConnection& c) {
        return c.deleteWhere(*connections, connections->host == host);
    });
}

} // namespace orvel
