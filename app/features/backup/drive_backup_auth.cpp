#include "app/features/backup/drive_backup_auth.h"

namespace orvel {

namespace {

// Google's refusal in the backup settings' words.
[[noreturn]] void rethrowForDrive(const GoogleSignInError& error) {
    switch (error.kind()) {
    case GoogleSignInError::Kind::revoked:
        throw DriveBackupAuthException(
            QStringLiteral("Google says the Drive backup connection expired or was revoked. "
                           "Reconnect Drive to keep backing up."));
    case GoogleSignInError::Kind::refused:
    case GoogleSignInError::Kind::unreadable:
        throw DriveBackupAuthException(
            QStringLiteral("Google token endpoint returned %1.").arg(error.status()));
    default:
        throw DriveBackupAuthException(error.message());
    }
}

} // namespace

GoogleDriveBackupAuth::GoogleDriveBackupAuth(GoogleOAuthConfig config,
                                             std::shared_ptr<SecureTokenStore> tokens,
                                             std::shared_ptr<OAuthBrowser> browser,
                                             std::shared_ptr<HttpClient> http, ServerFactory startServer)
    : config_(std::move(config)), tokens_(std::move(tokens)), browser_(std::move(browser)),
      tokenEndpoint_(config_, std::move(http)), startServer_(std::move(startServer)) {}

QCoro::Task<bool> GoogleDriveBackupAuth::isConnected() {
    const std::optional<QString> token = co_await tokens_->read(QString::fromLatin1(refreshTokenKey));
    co_return token && !token->isEmpty();
}

QCoro::Task<bool> GoogleDriveBackupAuth::connect() {
    if (!config_.isConfigured())
        throw DriveBackupAuthException(
            QStringLiteral("Google sign-in is not set up in this build of Orvel."));
    std::unique_ptr<LoopbackOAuthServer> server = startServer_();
    std::exception_ptr failure;
    bool connected = false;
    try {
        connected = co_await finishConnect(*server);
    } catch (const OAuthBrowserUnavailableException&) {
        failure = std::make_exception_ptr(
            DriveBackupAuthException(QStringLiteral("Could not open a browser for Google sign-in.")));
    } catch (...) {
        failure = std::current_exception();
    }
    server->close();
    if (failure) std::rethrow_exception(failure);
    co_return connected;
}

QCoro::Task<bool> GoogleDriveBackupAuth::finishConnect(LoopbackOAuthServer& server) {
    GoogleConsentRequest request{{QString::fromLatin1(driveFileScope)}, std::nullopt, false};
    try {
        const std::optional<GoogleConsentGrant> grant =
            co_await runGoogleConsent(config_, server, *browser_, std::move(request));
        if (!grant) co_return false;
        const GoogleTokenEndpoint::CodeExchange answer = co_await tokenEndpoint_.exchangeCode(*grant);
        co_await tokens_->write(QString::fromLatin1(refreshTokenKey), answer.refreshToken);
    } catch (const GoogleSignInError& e) {
        rethrowForDrive(e);
    }
    co_return true;
}

QCoro::Task<QString> GoogleDriveBackupAuth::accessToken() {
    const std::optional<QString> refreshToken = co_await tokens_->read(QString::fromLatin1(refreshTokenKey));
    if (!refreshToken || refreshToken->isEmpty())
        throw DriveBackupAuthException(QStringLiteral("Google Drive is not connected for backups."));
    try {
        co_return co_await tokenEndpoint_.refreshAccessToken(*refreshToken);
    } catch (const GoogleSignInError& e) {
        rethrowForDrive(e);
    }
}

} // namespace orvel
