#pragma once

#include "app/core/state/provider.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <string>
#include <utility>

namespace orvel {

// The keychain refused or failed an operation. The message says which operation and why, never the secret.
class SecureTokenStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // With the keyring's own error code and its description of the failure, for messages that name them.
    SecureTokenStoreError(const std::string& message, QString code, QString details)
        : std::runtime_error(message), code_(std::move(code)), details_(std::move(details)) {}
    const QString& code() const { return code_; }
    const QString& details() const { return details_; }

private:
    QString code_;
    QString details_;
};

// Secrets by key: OAuth refresh tokens, API tokens, the agent server's bearer token. They live only here,
// never in the database, logs or plain files.
class SecureTokenStore {
public:
    virtual ~SecureTokenStore() = default;

    // The secret stored under the key, or none when there is none.
    virtual QCoro::Task<std::optional<QString>> read(const QString& key) = 0;
    // Stores the secret under the key, replacing any secret there.
    virtual QCoro::Task<void> write(const QString& key, const QString& value) = 0;
    // Deletes the secret under the key; deleting a key that holds nothing succeeds.
    virtual QCoro::Task<void> remove(const QString& key) = 0;
};

// The system keychain (the Secret Service or KWallet on Linux), through QtKeychain. It never falls back
// to storing secrets in a plain file: without a keychain every operation fails with SecureTokenStoreError.
class KeychainTokenStore final : public SecureTokenStore {
public:
    static constexpr const char* service = "com.halvenor.orvel";

    QCoro::Task<std::optional<QString>> read(const QString& key) override;
    QCoro::Task<void> write(const QString& key, const QString& value) override;
    QCoro::Task<void> remove(const QString& key) override;
};

// Secrets held in memory for the life of the object: for tests, which must never reach a real keychain.
class InMemoryTokenStore final : public SecureTokenStore {
public:
    QCoro::Task<std::optional<QString>> read(const QString& key) override;
    QCoro::Task<void> write(const QString& key, const QString& value) override;
    QCoro::Task<void> remove(const QString& key) override;

    // Every later operation fails with this message, as a locked or missing keychain would.
    void failWith(const QString& message) { failure_ = message; }
    const QHash<QString, QString>& entries() const { return entries_; }

private:
    void check() const;

    QHash<QString, QString> entries_;
    std::optional<QString> failure_;
};

// The app-wide secure token store.
inline const Provider<std::shared_ptr<SecureTokenStore>> tokenStoreProvider{
    "tokenStoreProvider",
    [](Ref&) -> std::shared_ptr<SecureTokenStore> { return std::make_shared<KeychainTokenStore>(); }};

} // namespace orvel
