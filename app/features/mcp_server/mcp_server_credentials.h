#pragma once

#include "app/core/state/provider.h"
#include "app/core/storage/secure_token_store.h"

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel {

// The agent server's bearer token, kept in the keychain under "mcp_server.token".
class McpServerCredentials {
public:
    static constexpr const char* tokenKey = "mcp_server.token";

    explicit McpServerCredentials(std::shared_ptr<SecureTokenStore> store) : store_(std::move(store)) {}

    // The stored token without surrounding white space; a new one (see rotate) when none is stored or
    // the stored one is blank.
    QCoro::Task<QString> readOrCreate() const;
    // Stores a new token in place of any earlier one and returns it.
    QCoro::Task<QString> rotate() const;

    // 32 bytes from the system's secure random source, as Base64URL without "=": 43 characters.
    static QString newToken();

private:
    std::shared_ptr<SecureTokenStore> store_;
};

inline const Provider<std::shared_ptr<McpServerCredentials>> mcpServerCredentialsProvider{
    "mcpServerCredentialsProvider",
    [](Ref& ref) { return std::make_shared<McpServerCredentials>(ref.watch(tokenStoreProvider)); }};

} // namespace orvel
