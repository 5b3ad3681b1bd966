#include "app/core/database/tables/github_connections.h"

namespace orvel {

const TableSchema& GithubConnectionsTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<GithubConnection, GithubConnectionsCompanion>(
        QStringLiteral("github_connections"), QStringLiteral("GithubConnection"),
        QStringLiteral("GithubConnectionsCompanion"),
        {
            column<&GithubConnection::host, &GithubConnectionsCompanion::host>("host"),
            column<&GithubConnection::login, &GithubConnectionsCompanion::login>("login"),
            column<&GithubConnection::authMethod, &GithubConnectionsCompanion::authMethod>("auth_method"),
            column<&GithubConnection::tokenRef, &GithubConnectionsCompanion::tokenRef>("token_ref"),
            column<&GithubConnection::createdAt, &GithubConnectionsCompanion::createdAt>("created_at")
                .byNow(),
            column<&GithubConnection::updatedAt, &GithubConnectionsCompanion::updatedAt>("updated_at")
                .byNow(),
        },
        {QStringLiteral("host")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(GithubConnection, GithubConnectionsTable)
ORVEL_DEFINE_COMPANION_RECORD(GithubConnectionsCompanion, GithubConnectionsTable)

GithubConnectionsCompanion GithubConnectionsCompanion::insert(const QString& host,
                                                              GithubAuthMethod authMethod,
                                                              const QString& tokenRef) {
    GithubConnectionsCompanion companion;
    companion.host = host;
    companion.authMethod = authMethod;
    companion.tokenRef = tokenRef;
    return companion;
}

} // namespace orvel
