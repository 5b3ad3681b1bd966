#include "app/core/calendar/calendar_auth_service.h"

#include "app/core/oauth/pkce.h"

#include <QJsonDocument>
#include <QUrlQuery>

namespace orvel {

namespace {

// The body in the charset its content type names (UTF-8 unless it says Latin-1).
QString decodeBody(const HttpResponse& response) {
    const QByteArray type = response.header("content-type").toLower();
    const qsizetype at = type.indexOf("charset=");
    if (at >= 0) {
        QByteArray charset = type.mid(at + 8).trimmed();
        charset = charset.left(charset.indexOf(';') < 0 ? charset.size() : charset.indexOf(';')).trimmed();
        charset.replace('"', QByteArray());
        if (charset == "iso-8859-1" || charset == "latin1" || charset == "latin-1")
            return QString::fromLatin1(response.body);
    }
    return QString::fromUtf8(response.body);
}

QString cut(const QString& text, int length) {
    return text.size() <= length ? text : text.left(length) + QChar(0x2026);
}

} // namespace

std::pair<QString, std::optional<QString>> identityFromIdToken(const std::optional<QString>& idToken) {
    if (!idToken || idToken->isEmpty())
        throw CalendarAuthException(QStringLiteral(
            "Google did not return an ID token; cannot identify the account. Ensure the \"openid\" and "
            "\"email\" scopes are granted."));
    const QStringList parts = idToken->split(QLatin1Char('.'));
    if (parts.size() != 3) throw CalendarAuthException(QStringLiteral("Malformed ID token from Google."));

    QByteArray payload = parts[1].toLatin1();
    while (payload.size() % 4 != 0)
        payload += '=';
    const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::Base64UrlEncoding |
                                                                     QByteArray::AbortOnBase64DecodingErrors);
    QJsonParseError error{};
    const QJsonDocument document = decoded ? QJsonDocument::fromJson(*decoded, &error) : QJsonDocument();
    if (!decoded || error.error != QJsonParseError::NoError || !document.isObject())
        throw CalendarAuthException(QStringLiteral("Could not decode the ID token."));

    const QJsonObject claims = document.object();
    const QString email = claims.value(QStringLiteral("email")).toString();
    if (email.isEmpty())
        throw CalendarAuthException(QStringLiteral("Google ID token did not include an email address."));
    const QString name = claims.value(QStringLiteral("name")).toString();
    return {email, name.isEmpty() ? std::nullopt : std::optional<QString>(name)};
}

GoogleCalendarAuthService::GoogleCalendarAuthService(GoogleOAuthConfig config,
                                                     std::shared_ptr<SecureTokenStore> tokens,
                                                     std::shared_ptr<CalendarAccountsDao> accounts,
                                                     std::shared_ptr<OAuthBrowser> browser,
                                                     std::shared_ptr<HttpClient> http,
                                                     ServerFactory startServer)
    : config_(std::move(config)), tokens_(std::move(tokens)), accounts_(std::move(accounts)),
      browser_(std::move(browser)), http_(std::move(http)), startServer_(std::move(startServer)) {}

QCoro::Task<std::optional<GoogleCalendarAuthService::AuthGrant>>
GoogleCalendarAuthService::authorize(std::optional<QString> loginHint, std::shared_ptr<SignInCancel> cancel) {
    if (!config_.isConfigured())
        throw CalendarAuthException(QStringLiteral("Google sign-in is not set up in this build of Orvel."));
    std::unique_ptr<LoopbackOAuthServer> server = startServer_();
    if (cancel && cancel->isCancelled()) {
        server->close();
        co_return std::nullopt;
    }
    if (cancel) cancel->onCancel_ = [listener = server.get()] { listener->cancel(); };

    std::optional<AuthGrant> grant;
    std::exception_ptr failure;
    try {
        grant = co_await consent(*server, std::move(loginHint));
    } catch (const OAuthBrowserUnavailableException&) {
        failure = std::make_exception_ptr(
            CalendarAuthException(QStringLiteral("Could not open a browser for Google sign-in.")));
    } catch (...) {
        failure = std::current_exception();
    }
    if (cancel) cancel->onCancel_ = nullptr;
    server->close();
    if (failure) std::rethrow_exception(failure);
    co_return grant;
}

QCoro::Task<std::optional<GoogleCalendarAuthService::AuthGrant>>
GoogleCalendarAuthService::consent(LoopbackOAuthServer& server, std::optional<QString> loginHint) {
    const QString redirectUri = server.redirectUri();
    const QString verifier = pkceCodeVerifier();
    const QString state = oauthStateValue();

    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), config_.clientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("scope"), config_.scopes.join(QLatin1Char(' ')));
    query.addQueryItem(QStringLiteral("code_challenge"), pkceCodeChallenge(verifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    query.addQueryItem(QStringLiteral("state"), state);
    query.addQueryItem(QStringLiteral("access_type"), QStringLiteral("offline"));
    query.addQueryItem(QStringLiteral("prompt"),
                       loginHint ? QStringLiteral("consent") : QStringLiteral("consent select_account"));
    if (loginHint) query.addQueryItem(QStringLiteral("login_hint"), *loginHint);
    // Encoded by hand so that a "+" in an address reaches Google as a plus.
    QByteArray encoded;
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (!encoded.isEmpty()) encoded += '&';
        encoded += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    QUrl url = config_.endpoints.authorization;
    url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);

    const std::optional<QUrl> redirect = co_await server.runConsent(url, *browser_, state);
    if (!redirect) co_return std::nullopt;

    const QUrlQuery answer(*redirect);
    if (answer.hasQueryItem(QStringLiteral("error")))
        throw CalendarAuthException(
            QStringLiteral("Google denied the request: %1.")
                .arg(answer.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded)));
    const QString code = answer.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty())
        throw CalendarAuthException(QStringLiteral("Google did not return an authorization code."));
    co_return AuthGrant{code, verifier, redirectUri};
}

QCoro::Task<GoogleCalendarAuthService::Tokens> GoogleCalendarAuthService::exchange(AuthGrant grant) {
    Form form{
        {QStringLiteral("client_id"), config_.clientId},
        {QStringLiteral("client_secret"), config_.clientSecret},
        {QStringLiteral("code"), grant.code},
        {QStringLiteral("code_verifier"), grant.verifier},
        {QStringLiteral("redirect_uri"), grant.redirectUri},
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
    };
    const QJsonObject answer = co_await postToken(std::move(form));
    const QString refreshToken = answer.value(QStringLiteral("refresh_token")).toString();
    if (refreshToken.isEmpty())
        throw CalendarAuthException(
            QStringLiteral("Google did not return a refresh token. Ensure offline access is "
                           "requested and the consent screen grants it."));
    const QJsonValue idToken = answer.value(QStringLiteral("id_token"));
    auto [email, name] =
        identityFromIdToken(idToken.isString() ? std::optional<QString>(idToken.toString()) : std::nullopt);
    co_return Tokens{refreshToken, email, name};
}

QCoro::Task<QJsonObject> GoogleCalendarAuthService::postToken(Form form) {
    QByteArray body;
    for (const auto& [name, value] : form) {
        if (!body.isEmpty()) body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    HttpRequest request =
        HttpRequest::withBody("POST", config_.endpoints.token, body, "application/x-www-form-urlencoded");
    const HttpResponse response = co_await http_->send(std::move(request));
    const std::optional<QJsonValue> json = response.json();
    if (response.status == 200) {
        if (json && json->isObject()) co_return json->toObject();
        // Not the body: a broken answer may still hold a token.
        throw CalendarAuthException(
            QStringLiteral("Google token endpoint sent an answer that could not be read."));
    }
    if (json && json->isObject() &&
        json->toObject().value(QStringLiteral("error")).toString() == QLatin1String("invalid_grant"))
        throw CalendarAuthException(
            QStringLiteral("Google says this calendar connection expired or was revoked. "
                           "Reconnect the account to keep syncing."),
            true);
    throw CalendarAuthException(QStringLiteral("Google token endpoint returned %1: %2")
                                    .arg(response.status)
                                    .arg(cut(decodeBody(response), bodyExcerptLength)));
}

QCoro::Task<std::optional<CalendarAccount>>
GoogleCalendarAuthService::connect(std::shared_ptr<SignInCancel> cancel) {
    const std::optional<AuthGrant> grant = co_await authorize(std::nullopt, std::move(cancel));
    if (!grant) co_return std::nullopt;
    const Tokens tokens = co_await exchange(*grant);
    const QString key = QString::fromLatin1(refreshTokenKeyPrefix) + tokens.email;
    co_await tokens_->write(key, tokens.refreshToken);
    CalendarAccount account = co_await accounts_->upsertAccount(tokens.email, tokens.name, key);
    co_return account;
}

QCoro::Task<bool> GoogleCalendarAuthService::reauthorize(CalendarAccount account,
                                                         std::shared_ptr<SignInCancel> cancel) {
    const std::optional<AuthGrant> grant = co_await authorize(account.email, std::move(cancel));
    if (!grant) co_return false;
    const Tokens tokens = co_await exchange(*grant);
    if (tokens.email != account.email)
        throw CalendarAuthException(
            QStringLiteral("Signed in as %1, but this account is %2. Choose %2 to grant the new permission.")
                .arg(tokens.email, account.email));
    co_await tokens_->write(account.tokenRef, tokens.refreshToken);
    co_return true;
}

QCoro::Task<void> GoogleCalendarAuthService::disconnect(QString accountId) {
    const std::optional<CalendarAccount> account = co_await accounts_->getById(accountId);
    if (!account) co_return;
    co_await tokens_->remove(account->tokenRef);
    co_await accounts_->deleteAccount(account->id);
}

QCoro::Task<QString> GoogleCalendarAuthService::freshAccessToken(CalendarAccount account) {
    const std::optional<QString> refreshToken = co_await tokens_->read(account.tokenRef);
    if (!refreshToken || refreshToken->isEmpty())
        throw CalendarAuthException(
            QStringLiteral("No stored refresh token for this account; reconnect it."));
    Form form{
        {QStringLiteral("client_id"), config_.clientId},
        {QStringLiteral("client_secret"), config_.clientSecret},
        {QStringLiteral("refresh_token"), *refreshToken},
        {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
    };
    const QJsonObject answer = co_await postToken(std::move(form));
    const QString token = answer.value(QStringLiteral("access_token")).toString();
    if (token.isEmpty())
        throw CalendarAuthException(QStringLiteral("Token refresh returned no access token."));
    co_return token;
}

} // namespace orvel
