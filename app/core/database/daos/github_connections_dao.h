#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/tables/github_connections.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class AppDatabase;

// The GitHub hosts the user connected: one row per host with the login, how it signed in and the key of
// its token in the secure token store (never the token itself).
class GithubConnectionsDao {
public:
    explicit GithubConnectionsDao(AppDatabase& db);

    // Oldest connection first.
    Stream<std::vector<GithubConnection>> watchConnections() const;
    QCoro::Task<std::vector<GithubConnection>> getConnections() const;
    QCoro::Task<std::optional<GithubConnection>> getConnection(const QString& host) const;
    // Adds the host, or replaces its login, method and token key; created_at stays as first stored.
    QCoro::Task<void> upsertConnection(const QString& host, const std::optional<QString>& login,
                                       GithubAuthMethod authMethod, const QString& tokenRef) const;
    QCoro::Task<int> deleteConnection(const QString& host) const;

    const GithubConnectionsTable& githubConnections() const;

private:
    AppDatabase& db_;
};

} // namespace orvel
