#pragma once

#include "app/core/network/http_client.h"
#include "app/core/oauth/google_oauth_config.h"
#include "app/core/oauth/google_sign_in.h"
#include "app/core/oauth/loopback_oauth_server.h"
#include "app/core/oauth/oauth_browser.h"
#include "app/core/storage/secure_token_store.h"

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace orvel {

// A Drive sign-in or token failure, with one sentence for the user.
class DriveBackupAuthException : public std::runtime_error {
public:
    explicit DriveBackupAuthException(const QString& message)
        : std::runtime_error(("DriveBackupAuthException: " + message).toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The Google Drive connection used for backups.
class DriveBackupAuth {
public:
    virtual ~DriveBackupAuth() = default;
    virtual QCoro::Task<bool> isConnected() = 0;
    // Runs the browser sign-in; false when the user left it without finishing.
    virtual QCoro::Task<bool> connect() = 0;
    // A fresh access token (one refresh round trip each time).
    virtual QCoro::Task<QString> accessToken() = 0;
};

// OAuth 2.0 authorization code with PKCE through a loopback redirect, for Drive's per-file scope. Only the
// refresh token is kept, in the keychain under its own key, apart from the calendar's tokens.
class GoogleDriveBackupAuth final : public DriveBackupAuth {
public:
    static constexpr const char* refreshTokenKey = "google_drive_backup_refresh_token";
    static constexpr const char* driveFileScope = "https://www.googleapis.com/auth/drive.file";

    using ServerFactory = std::function<std::unique_ptr<LoopbackOAuthServer>()>;

    GoogleDriveBackupAuth(GoogleOAuthConfig config, std::shared_ptr<SecureTokenStore> tokens,
                          std::shared_ptr<OAuthBrowser> browser, std::shared_ptr<HttpClient> http,
                          ServerFactory startServer = &LoopbackOAuthServer::start);

    QCoro::Task<bool> isConnected() override;
    QCoro::Task<bool> connect() override;
    QCoro::Task<QString> accessToken() override;

private:
    QCoro::Task<bool> finishConnect(LoopbackOAuthServer& server);

    GoogleOAuthConfig config_;
    std::shared_ptr<SecureTokenStore> tokens_;
    std::shared_ptr<OAuthBrowser> browser_;
    GoogleTokenEndpoint tokenEndpoint_;
    ServerFactory startServer_;
};

} // namespace orvel
