#pragma once

// Connecting a Google account for calendars: the OAuth 2.0 authorization-code flow for installed apps
// (PKCE, a loopback redirect, the system browser), renewing consent, disconnecting, and turning the stored
// refresh token into a fresh access token for each sync or write. Refresh tokens live only in the secure
// token store, under "google_refresh_token:" + the account's e-mail; access tokens are never kept.

#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/tables/calendar_accounts.h"
#include "app/core/network/http_client.h"
#include "app/core/oauth/google_oauth_config.h"
#include "app/core/oauth/google_sign_in.h"
#include "app/core/oauth/loopback_oauth_server.h"
#include "app/core/oauth/oauth_browser.h"
#include "app/core/state/provider.h"
#include "app/core/storage/secure_token_store.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace orvel {

// A sign-in or token failure, with the sentence for the user. needsReconnect: Google says the grant
// expired or was revoked, so only connecting the account again helps.
class CalendarAuthException : public std::runtime_error {
public:
    explicit CalendarAuthException(const QString& message, bool needsReconnect = false)
        : std::runtime_error(("CalendarAuthException: " + message).toStdString()), message_(message),
          needsReconnect_(needsReconnect) {}
    const QString& message() const { return message_; }
    bool needsReconnect() const { return needsReconnect_; }

private:
    QString message_;
    bool needsReconnect_;
};

// Lets a caller end a sign-in that waits for the browser, as if the user had walked away from it.
class SignInCancel {
public:
    void cancel() {
        cancelled_ = true;
        if (onCancel_) onCancel_();
    }
    bool isCancelled() const { return cancelled_; }

private:
    friend class GoogleCalendarAuthService;
    bool cancelled_ = false;
    std::function<void()> onCancel_;
};

class CalendarAuthService {
public:
    virtual ~CalendarAuthService() = default;
    // The connected account, or none when the user did not finish signing in.
    virtual QCoro::Task<std::optional<CalendarAccount>> connect(std::shared_ptr<SignInCancel> cancel) = 0;
    // True when new consent was stored for the account, false when the user did not finish.
    virtual QCoro::Task<bool> reauthorize(CalendarAccount account, std::shared_ptr<SignInCancel> cancel) = 0;
    // Forgets the account's token and removes the account (its calendars and meetings go with it).
    virtual QCoro::Task<void> disconnect(QString accountId) = 0;
    // A new access token for one sync or one write.
    virtual QCoro::Task<QString> freshAccessToken(CalendarAccount account) = 0;
};

class GoogleCalendarAuthService final : public CalendarAuthService {
public:
    static constexpr const char* refreshTokenKeyPrefix = "google_refresh_token:";
    // How much of an unexpected token-endpoint answer a message carries.
    static constexpr int bodyExcerptLength = GoogleTokenEndpoint::bodyExcerptLength;

    using ServerFactory = std::function<std::unique_ptr<LoopbackOAuthServer>()>;

    GoogleCalendarAuthService(GoogleOAuthConfig config, std::shared_ptr<SecureTokenStore> tokens,
                              std::shared_ptr<CalendarAccountsDao> accounts,
                              std::shared_ptr<OAuthBrowser> browser, std::shared_ptr<HttpClient> http,
                              ServerFactory startServer = &LoopbackOAuthServer::start);

    QCoro::Task<std::optional<CalendarAccount>>
    connect(std::shared_ptr<SignInCancel> cancel = nullptr) override;
    QCoro::Task<bool> reauthorize(CalendarAccount account,
                                  std::shared_ptr<SignInCancel> cancel = nullptr) override;
    QCoro::Task<void> disconnect(QString accountId) override;
    QCoro::Task<QString> freshAccessToken(CalendarAccount account) override;

private:
    struct Tokens {
        QString refreshToken;
        QString email;
        std::optional<QString> name;
    };

    QCoro::Task<std::optional<GoogleConsentGrant>> authorize(std::optional<QString> loginHint,
                                                             std::shared_ptr<SignInCancel> cancel);
    QCoro::Task<Tokens> exchange(GoogleConsentGrant grant);

    GoogleOAuthConfig config_;
    std::shared_ptr<SecureTokenStore> tokens_;
    std::shared_ptr<CalendarAccountsDao> accounts_;
    std::shared_ptr<OAuthBrowser> browser_;
    GoogleTokenEndpoint tokenEndpoint_;
    ServerFactory startServer_;
};

// The account's e-mail and name from a Google ID token (its signature is not checked: it came straight
// from Google's token endpoint over TLS). Throws CalendarAuthException.
std::pair<QString, std::optional<QString>> identityFromIdToken(const std::optional<QString>& idToken);

inline const Provider<std::shared_ptr<CalendarAuthService>> calendarAuthServiceProvider{
    "calendarAuthServiceProvider", [](Ref& ref) -> std::shared_ptr<CalendarAuthService> {
        return std::make_shared<GoogleCalendarAuthService>(
            ref.watch(googleOAuthConfigProvider), ref.watch(tokenStoreProvider),
            ref.watch(calendarAccountsDaoProvider), ref.watch(oauthBrowserProvider),
            ref.watch(httpClientProvider));
    }};

} // namespace orvel
