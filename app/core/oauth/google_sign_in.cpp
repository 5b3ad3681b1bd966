#include "app/core/oauth/google_sign_in.h"

#include "app/core/oauth/pkce.h"

#include <QUrlQuery>

namespace orvel {

namespace {

using Kind = GoogleSignInError::Kind;

// Names and values percent-encoded by us, so a "+" (in an address or a token) reaches Google as a plus.
QByteArray encodeForm(const std::vector<std::pair<QString, QString>>& items) {
    QByteArray encoded;
    for (const auto& [name, value] : items) {
        if (!encoded.isEmpty()) encoded += '&';
        encoded += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return encoded;
}

// The body in the charset its content type names (UTF-8 unless it says Latin-1).
QString decodeBody(const HttpResponse& response) {
    const QByteArray type = response.header("content-type").toLower();
    const qsizetype at = type.indexOf("charset=");
    if (at >= 0) {
        QByteArray charset = type.mid(at + 8).trimmed();
        const qsizetype end = charset.indexOf(';');
        charset = (end < 0 ? charset : charset.left(end)).trimmed();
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

QUrl googleConsentUrl(const GoogleOAuthConfig& config, const GoogleConsentRequest& request,
                      const QString& redirectUri, const QString& codeChallenge, const QString& state) {
    std::vector<std::pair<QString, QString>> query{
        {QStringLiteral("client_id"), config.clientId},
        {QStringLiteral("redirect_uri"), redirectUri},
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("scope"), request.scopes.join(QLatin1Char(' '))},
        {QStringLiteral("code_challenge"), codeChallenge},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
        {QStringLiteral("state"), state},
        {QStringLiteral("access_type"), QStringLiteral("offline")},
        {QStringLiteral("prompt"), !request.loginHint && request.chooseAccount
                                       ? QStringLiteral("consent select_account")
                                       : QStringLiteral("consent")},
    };
    if (request.loginHint) query.emplace_back(QStringLiteral("login_hint"), *request.loginHint);
    QUrl url = config.endpoints.authorization;
    url.setQuery(QString::fromLatin1(encodeForm(query)), QUrl::StrictMode);
    return url;
}

QCoro::Task<std::optional<GoogleConsentGrant>> runGoogleConsent(const GoogleOAuthConfig& config,
                                                                LoopbackOAuthServer& server,
                                                                OAuthBrowser& browser,
                                                                GoogleConsentRequest request) {
    const QString redirectUri = server.redirectUri();
    const QString verifier = pkceCodeVerifier();
    const QString state = oauthStateValue();
    const QUrl url = googleConsentUrl(config, request, redirectUri, pkceCodeChallenge(verifier), state);

    const std::optional<QUrl> redirect = co_await server.runConsent(url, browser, state);
    if (!redirect) co_return std::nullopt;

    const QUrlQuery answer(*redirect);
    if (answer.hasQueryItem(QStringLiteral("error")))
        throw GoogleSignInError(Kind::denied,
                                QStringLiteral("Google denied the request: %1.")
                                    .arg(answer.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded)));
    const QString code = answer.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty())
        throw GoogleSignInError(Kind::noCode, QStringLiteral("Google did not return an authorization code."));
    co_return GoogleConsentGrant{code, verifier, redirectUri};
}

GoogleTokenEndpoint::GoogleTokenEndpoint(GoogleOAuthConfig config, std::shared_ptr<HttpClient> http)
    : config_(std::move(config)), http_(std::move(http)) {}

QCoro::Task<GoogleTokenEndpoint::CodeExchange> GoogleTokenEndpoint::exchangeCode(GoogleConsentGrant grant) {
    std::vector<std::pair<QString, QString>> form{
        {QStringLiteral("client_id"), config_.clientId},
        {QStringLiteral("client_secret"), config_.clientSecret},
        {QStringLiteral("code"), grant.code},
        {QStringLiteral("code_verifier"), grant.verifier},
        {QStringLiteral("redirect_uri"), grant.redirectUri},
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
    };
    const QJsonObject answer = co_await post(std::move(form));
    const QString refreshToken = answer.value(QStringLiteral("refresh_token")).toString();
    if (refreshToken.isEmpty())
        throw GoogleSignInError(
            Kind::noRefreshToken,
            QStringLiteral("Google did not return a refresh token. Ensure offline access is "
                           "requested and the consent screen grants it."));
    const QJsonValue idToken = answer.value(QStringLiteral("id_token"));
    co_return CodeExchange{refreshToken,
                           idToken.isString() ? std::optional<QString>(idToken.toString()) : std::nullopt};
}

QCoro::Task<QString> GoogleTokenEndpoint::refreshAccessToken(QString refreshToken) {
    std::vector<std::pair<QString, QString>> form{
        {QStringLiteral("client_id"), config_.clientId},
        {QStringLiteral("client_secret"), config_.clientSecret},
        {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
    };
    const QJsonObject answer = co_await post(std::move(form));
    const QString token = answer.value(QStringLiteral("access_token")).toString();
    if (token.isEmpty())
        throw GoogleSignInError(Kind::noAccessToken,
                                QStringLiteral("Token refresh returned no access token."));
    co_return token;
}

QCoro::Task<QJsonObject> GoogleTokenEndpoint::post(std::vector<std::pair<QString, QString>> form) {
    HttpRequest request = HttpRequest::withBody("POST", config_.endpoints.token, encodeForm(form),
                                                "application/x-www-form-urlencoded");
    const HttpResponse response = co_await http_->send(std::move(request));
    const std::optional<QJsonValue> json = response.json();
    if (response.status == 200) {
        if (json && json->isObject()) co_return json->toObject();
        // Not the body: a broken answer may still hold a token.
        throw GoogleSignInError(
            Kind::unreadable, QStringLiteral("Google token endpoint sent an answer that could not be read."),
            response.status);
    }
    if (json && json->isObject() &&
        json->toObject().value(QStringLiteral("error")).toString() == QLatin1String("invalid_grant"))
        throw GoogleSignInError(Kind::revoked,
                                QStringLiteral("Google says this sign-in expired or was revoked."),
                                response.status);
    throw GoogleSignInError(Kind::refused,
                            QStringLiteral("Google token endpoint returned %1: %2")
                                .arg(response.status)
                                .arg(cut(decodeBody(response), bodyExcerptLength)),
                            response.status);
}

} // namespace orvel
