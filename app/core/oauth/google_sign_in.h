#pragma once

#include "app/core/network/http_client.h"
#include "app/core/oauth/google_oauth_config.h"
#include "app/core/oauth/loopback_oauth_server.h"
#include "app/core/oauth/oauth_browser.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace orvel {

// A refusal from Google's consent page or token endpoint. Every kind carries a sentence; each connection
// words `revoked` (and may word `refused`) its own way, since only it knows what to reconnect.
class GoogleSignInError : public std::runtime_error {
public:
    enum class Kind { denied, noCode, noRefreshToken, noAccessToken, revoked, unreadable, refused };

    GoogleSignInError(Kind kind, const QString& message, int status = 0)
        : std::runtime_error(("GoogleSignInError: " + message).toStdString()), kind_(kind), message_(message),
          status_(status) {}
    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }
    // The token endpoint's HTTP status, for `revoked`, `unreadable` and `refused`.
    int status() const { return status_; }

private:
    Kind kind_;
    QString message_;
    int status_;
};

// What the browser's redirect handed back, with what the code exchange needs to prove it.
struct GoogleConsentGrant {
    QString code;
    QString verifier;
    QString redirectUri;
};

struct GoogleConsentRequest {
    QStringList scopes;
    // Asks Google for this account (a reauthorization); else the user picks one when `chooseAccount`.
    std::optional<QString> loginHint;
    bool chooseAccount = false;
};

// The consent page's address for one sign-in (PKCE, offline access, consent asked every time).
QUrl googleConsentUrl(const GoogleOAuthConfig& config, const GoogleConsentRequest& request,
                      const QString& redirectUri, const QString& codeChallenge, const QString& state);

// Shows Google's consent page through the loopback listener: the grant, or none when the wait ended
// without a redirect. Throws GoogleSignInError (denied, noCode) and OAuthBrowserUnavailableException.
QCoro::Task<std::optional<GoogleConsentGrant>> runGoogleConsent(const GoogleOAuthConfig& config,
                                                                LoopbackOAuthServer& server,
                                                                OAuthBrowser& browser,
                                                                GoogleConsentRequest request);

// Google's token endpoint, for the code exchange and each fresh access token.
class GoogleTokenEndpoint {
public:
    static constexpr int bodyExcerptLength = 200;

    struct CodeExchange {
        QString refreshToken;
        std::optional<QString> idToken;
    };

    GoogleTokenEndpoint(GoogleOAuthConfig config, std::shared_ptr<HttpClient> http);

    // Throws GoogleSignInError, `noRefreshToken` when Google kept the refresh token back.
    QCoro::Task<CodeExchange> exchangeCode(GoogleConsentGrant grant);
    // Throws GoogleSignInError, `revoked` when the refresh token no longer holds.
    QCoro::Task<QString> refreshAccessToken(QString refreshToken);

private:
    QCoro::Task<QJsonObject> post(std::vector<std::pair<QString, QString>> form);

    GoogleOAuthConfig config_;
    std::shared_ptr<HttpClient> http_;
};

} // namespace orvel
