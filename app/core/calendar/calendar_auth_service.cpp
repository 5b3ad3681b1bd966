#include "app/core/calendar/calendar_auth_service.h"

#include <QJsonDocument>

namespace orvel {

namespace {

// Google's refusal in this connection's words: only a revoked grant asks for a reconnect.
[[noreturn]] void rethrowForCalendar(const GoogleSignInError& error) {
    if (error.kind() == GoogleSignInError::Kind::revoked)
        throw CalendarAuthException(
            QStringLiteral("Google says this calendar connection expired or was revoked. "
                           "Reconnect the account to keep syncing."),
            true);
    throw CalendarAuthException(error.message());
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
      browser_(std::move(browser)), tokenEndpoint_(config_, std::move(http)),
      startServer_(std::move(startServer)) {}

QCoro::Task<std::optional<GoogleConsentGrant>>
GoogleCalendarAuthService::authorize(std::optional<QString> loginHint, std::shared_ptr<SignInCancel> cancel) {
    if (!config_.isConfigured())
        throw CalendarAuthException(QStringLiteral("Google sign-in is not set up in this build of Orvel."));
    std::unique_ptr<LoopbackOAuthServer> server = startServer_();
    if (cancel && cancel->isCancelled()) {
        server->close();
        co_return std::nullopt;
    }
    if (cancel) cancel->onCancel_ = [listener = server.get()] { listener->cancel(); };

    GoogleConsentRequest request{config_.scopes, std::move(loginHint), true};
    std::optional<GoogleConsentGrant> grant;
    std::exception_ptr failure;
    try {
        grant = co_await runGoogleConsent(config_, *server, *browser_, std::move(request));
    } catch (const GoogleSignInError& e) {
        failure = std::make_exception_ptr(CalendarAuthException(e.message()));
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

QCoro::Task<GoogleCalendarAuthService::Tokens> GoogleCalendarAuthService::exchange(GoogleConsentGrant grant) {
    GoogleTokenEndpoint::CodeExchange answer;
    try {
        answer = co_await tokenEndpoint_.exchangeCode(std::move(grant));
    } catch (const GoogleSignInError& e) {
        rethrowForCalendar(e);
    }
    auto [email, name] = identityFromIdToken(answer.idToken);
    co_return Tokens{answer.refreshToken, email, name};
}

QCoro::Task<std::optional<CalendarAccount>>
GoogleCalendarAuthService::connect(std::shared_ptr<SignInCancel> cancel) {
    const std::optional<GoogleConsentGrant> grant = co_await authorize(std::nullopt, std::move(cancel));
    if (!grant) co_return std::nullopt;
    const Tokens tokens = co_await exchange(*grant);
    const QString key = QString::fromLatin1(refreshTokenKeyPrefix) + tokens.email;
    co_await tokens_->write(key, tokens.refreshToken);
    CalendarAccount account = co_await accounts_->upsertAccount(tokens.email, tokens.name, key);
    co_return account;
}

QCoro::Task<bool> GoogleCalendarAuthService::reauthorize(CalendarAccount account,
                                                         std::shared_ptr<SignInCancel> cancel) {
    const std::optional<GoogleConsentGrant> grant = co_await authorize(account.email, std::move(cancel));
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
    try {
        co_return co_await tokenEndpoint_.refreshAccessToken(*refreshToken);
    } catch (const GoogleSignInError& e) {
        rethrowForCalendar(e);
    }
}

} // namespace orvel
