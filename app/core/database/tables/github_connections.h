#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// One GitHub sign-in per host; the token itself lives in the secure token store.
struct GithubConnection {
    QString host;
    std::optional<QString> login;
    GithubAuthMethod authMethod{};
    QString tokenRef;
    QDateTime createdAt;
    QDateTime updatedAt;
    ORVEL_ROW_RECORD(GithubConnection);
};
size_t qHash(const GithubConnection& row, size_t seed = 0);

struct GithubConnectionsCompanion {
    ColumnValue<QString> host;
    ColumnValue<QString> login;
    ColumnValue<GithubAuthMethod> authMethod;
    ColumnValue<QString> tokenRef;
    ColumnValue<QDateTime> createdAt;
    ColumnValue<QDateTime> updatedAt;
    ORVEL_COMPANION_RECORD(GithubConnectionsCompanion);

    // For a new row: the required columns; set any other column on the result.
    static GithubConnectionsCompanion insert(const QString& host, GithubAuthMethod authMethod,
                                             const QString& tokenRef);
};

class GithubConnectionsTable final
    : public Table<GithubConnectionsTable, GithubConnection, GithubConnectionsCompanion> {
public:
    explicit GithubConnectionsTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> host{this, "host"};
    Column<QString> login{this, "login"};
    Column<GithubAuthMethod> authMethod{this, "auth_method"};
    Column<QString> tokenRef{this, "token_ref"};
    Column<QDateTime> createdAt{this, "created_at"};
    Column<QDateTime> updatedAt{this, "updated_at"};
};

} // namespace orvel
