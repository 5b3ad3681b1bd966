#include "app/features/backup/drive_backup_auth.h"

#include "app/core/oauth/pkce.h"

#include <QJsonDocument>
#include <QUrlQuery>

namespace orvel {

GoogleDriveBackupAuth::GoogleDriveBackupAuth(GoogleOAuthConfig config,
                                             std::shared_ptr<SecureTokenStore> tokens,
                                             std::shared_ptr<OAuthBrowser> browser,
                                             std::shared_ptr<HttpClient> http, ServerFactory startServer)
    : config_(std::move(config)), tokens_(std::move(tokens)), browser_(std::move(browser)),
      http_(std::move(http)), startServer_(std::move(startServer)) {}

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
    const QString redirectUri = server.redirectUri();
    const QString verifier = pkceCodeVerifier();
    const QString state = oauthStateValue();

    QUrl url = config_.endpoints.authorization;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), config_.clientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("scope"), QString::fromLatin1(driveFileScope));
    query.addQueryItem(QStringLiteral("code_challenge"), pkceCodeChallenge(verifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    query.addQueryItem(QStringLiteral("state"), state);
    query.addQueryItem(QStringLiteral("access_type"), QStringLiteral("offline"));
    query.addQueryItem(QStringLiteral("prompt"), QStringLiteral("consent"));
    url.setQuery(query);

    const std::optional<QUrl> redirect = co_await server.runConsent(url, *browser_, state);
    if (!redirect) co_return false;

    const QUrlQuery answer(*redirect);
    if (answer.hasQueryItem(QStringLiteral("error")))
        throw DriveBackupAuthException(
            QStringLiteral("Google denied the request: %1.")
                .arg(answer.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded)));
    const QString code = answer.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty())
        throw DriveBackupAuthException(QStringLiteral("Google did not return an authorization code."));

    std::vector<std::pair<QString, QString>> form{
        {QStringLiteral("client_id"), config_.clientId},
        {QStringLiteral("client_secret"), config_.clientSecret},
        {QStringLiteral("code"), code},
        {QStringLiteral("code_verifier"), verifier},
        {QStringLiteral("redirect_uri"), redirectUri},
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
    };
    const QJsonObject reply = co_await postToken(std::move(form));
    const QString refreshToken = reply.value(QStringLiteral("refresh_token")).toString();
    if (refreshToken.isEmpty())
        throw DriveBackupAuthException(
            QStringLiteral("Google did not return a refresh token. Ensure offline access is "
                           "requested and the consent screen grants it."));
    co_await tokens_->write(QString::fromLatin1(refreshTokenKey), refreshToken);
    co_return true;
}

QCoro::Task<QString> GoogleDriveBackupAuth::accessToken() {
    const std::optional<QString> refreshToken = co_await tokens_->read(QString::fromLatin1(refreshTokenKey));
    if (!refreshToken || refreshToken->isEmpty())
        throw DriveBackupAuthException(QStringLiteral("Google Drive is not connected for backups."));
    std::vector<std::pair<QString, QString>> form{
        {QStringLiteral("client_id"), config_.clientId},
        {QStringLiteral("client_secret"), config_.clientSecret},
        {QStringLiteral("refresh_token"), *refreshToken},
        {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
    };
    const QJsonObject reply = co_await postToken(std::move(form));
    const QString token = reply.value(QStringLiteral("access_token")).toString();
    if (token.isEmpty())
        throw DriveBackupAuthException(QStringLiteral("Token refresh returned no access token."));
    co_return token;
}

QCoro::Task<QJsonObject> GoogleDriveBackupAuth::postToken(std::vector<std::pair<QString, QString>> form) {
    QByteArray body;
    for (const auto& [name, value] : form) {
        if (!body.isEmpty()) body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    HttpRequest request =
        HttpRequest::withBody("POST", config_.endpoints.token, body, "application/x-www-form-urlencoded");
    const HttpResponse response = co_await http_->send(std::move(request));
    const std::optional<QJsonValue> json = response.json();
    if (response.status == 200 && json && json->isObject()) co_return json->toObject();
    if (response.status != 200 && json && json->isObject() &&
        json->toObject().value(QStringLiteral("error")).toString() == QLatin1String("invalid_grant"))
        throw DriveBackupAuthException(
            QStringLiteral("Google says the Drive backup connection expired or was revoked. "
                           "Reconnect Drive to keep backing up."));
    throw DriveBackupAuthException(QStringLiteral("Google token endpoint returned %1.").arg(response.status));
}

} // namespace orvel
