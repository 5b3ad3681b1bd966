#include "app/core/github_client/github_connection_service.h"

#include "app/core/async/shared_future.h"
#include "app/core/database/daos/github_connections_dao.h"
#include "app/core/network/http_client.h"
#include "app/core/state/clock.h"
#include "app/core/state/timer.h"
#include "app/core/storage/secure_token_store.h"

#include <QJsonObject>

namespace orvel {

namespace {

const QString notConfigured = QStringLiteral("GitHub OAuth is not configured for this host.");
const QString unexpected = QStringLiteral("GitHub returned an unexpected response.");
const QString expired = QStringLiteral("The GitHub code expired. Start sign-in again.");
const QString cancelled = QStringLiteral("GitHub sign-in was cancelled.");
const QString blankToken = QStringLiteral("Enter a GitHub token.");

QString tryLater(int status) {
    return QStringLiteral("GitHub returned %1. Try again later.").arg(status);
}

// Whether the value is a whole number of seconds.
std::optional<std::chrono::seconds> wholeSeconds(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    if (number != double(qint64(number))) return std::nullopt;
    return std::chrono::seconds(qint64(number));
}

// Completes after the delay on the clock, or as soon as the signal fires; true when it fired.
QCoro::Task<bool> waitOrCancel(std::chrono::milliseconds delay, GitHubCancelSignal cancel) {
    SharedFuture<void> woken;
    const Timer timer = Timer::singleShot(delay, [woken]() mutable { woken.resolve(); });
    cancel.onCancel([woken]() mutable { woken.resolve(); });
    co_await woken;
    co_return cancel.isCancelled();
}

} // namespace

DefaultGitHubConnectionService::DefaultGitHubConnectionService(
    std::shared_ptr<GithubConnectionsDao> connections, std::shared_ptr<SecureTokenStore> tokens,
    GitHubOAuthConfig config, std::shared_ptr<HttpClient> http, GitHubEndpoints endpoints)
    : connections_(std::move(connections)), tokens_(std::move(tokens)), config_(std::move(config)),
      http_(std::move(http)), endpoints_(std::move(endpoints)) {}

bool DefaultGitHubConnectionService::isDeviceFlowSupported(const QString& host) const {
    return config_.supportsHost(host);
}

QCoro::Task<GitHubDeviceCode> DefaultGitHubConnectionService::requestDeviceCode(QString host) {
    const std::optional<QString> clientId = config_.clientIdFor(host);
    if (!clientId) throw GitHubConnectionException(notConfigured);
    HttpRequest request =
        githubFormPost(GitHubOAuthConfig::deviceCodeEndpoint(host, endpoints_),
                       {{QStringLiteral("client_id"), *clientId}, {QStringLiteral("scope"), config_.scopes}});
    HttpResponse response;
    try {
        response = co_await http_->send(std::move(request));
    } catch (const HttpTransportError&) {
        throw GitHubConnectionException(
            QStringLiteral("Couldn't reach GitHub. Check your network and try again."));
    }
    if (response.status != 200) throw GitHubConnectionException(tryLater(response.status));
    const QJsonValue body = response.json().value_or(QJsonValue());
    const QJsonObject json = body.toObject();
    const QJsonValue deviceCode = json.value(QLatin1String("device_code"));
    const QJsonValue userCode = json.value(QLatin1String("user_code"));
    const QJsonValue verification = json.value(QLatin1String("verification_uri"));
    const auto expiresIn = wholeSeconds(json.value(QLatin1String("expires_in")));
    const auto interval = wholeSeconds(json.value(QLatin1String("interval")));
    if (!body.isObject() || !deviceCode.isString() || !userCode.isString() || !verification.isString() ||
        !expiresIn || !interval)
        throw GitHubConnectionException(unexpected);
    co_return GitHubDeviceCode{deviceCode.toString(), userCode.toString(), QUrl(verification.toString()),
                               *expiresIn, *interval};
}

QCoro::Task<GitHubDevicePollResult>
DefaultGitHubConnectionService::pollDeviceAuthorization(QString host, GitHubDeviceCode code) {
    const std::optional<QString> clientId = config_.clientIdFor(host);
    if (!clientId) co_return GitHubDevicePollFailure{notConfigured};
    HttpRequest request = githubFormPost(
        GitHubOAuthConfig::accessTokenEndpoint(host, endpoints_),
        {{QStringLiteral("client_id"), *clientId},
         {QStringLiteral("device_code"), code.deviceCode},
         {QStringLiteral("grant_type"), QStringLiteral("urn:ietf:params:oauth:grant-type:device_code")}});
    HttpResponse response;
    try {
        response = co_await http_->send(std::move(request));
    } catch (const HttpTransportError&) {
        co_return GitHubDevicePollFailure{
            QStringLiteral("Couldn't reach GitHub. Check your network and try again.")};
    }
    if (response.status != 200) co_return GitHubDevicePollFailure{tryLater(response.status)};
    const std::optional<QJsonValue> body = response.json();
    if (!body || !body->isObject()) co_return GitHubDevicePollFailure{unexpected};
    const QJsonObject json = body->toObject();
    const QString token = json.value(QLatin1String("access_token")).toString().trimmed();
    if (!token.isEmpty()) co_return GitHubDevicePollSuccess{token};

    const QString error = json.value(QLatin1String("error")).toString();
    if (error == u"authorization_pending") co_return GitHubDevicePollPending{code.interval};
    if (error == u"slow_down") co_return GitHubDevicePollPending{code.interval + std::chrono::seconds(5)};
    if (error == u"expired_token") co_return GitHubDevicePollFailure{expired};
    if (error == u"access_denied") co_return GitHubDevicePollFailure{cancelled};
    if (error == u"device_flow_disabled")
        co_return GitHubDevicePollFailure{
            QStringLiteral("Device flow is not enabled for this GitHub OAuth app.")};
    co_return GitHubDevicePollFailure{QStringLiteral("GitHub could not complete sign-in.")};
}

QCoro::Task<GitHubVerificationSuccess>
DefaultGitHubConnectionService::completeDeviceAuthorization(QString host, GitHubDeviceCode code,
                                                            GitHubCancelSignal cancel) {
    const QDateTime deadline = clockNow().addSecs(code.expiresIn.count());
    QString token;
    while (token.isEmpty()) {
        if (clockNow() >= deadline) throw GitHubConnectionException(expired);
        if (co_await waitOrCancel(code.interval, cancel)) throw GitHubConnectionException(cancelled);
        const GitHubDevicePollResult result = co_await pollDeviceAuthorization(host, code);
        if (const auto* pending = std::get_if<GitHubDevicePollPending>(&result))
            code.interval = pending->interval; // "slow_down" stays added for every later poll
        else if (const auto* failure = std::get_if<GitHubDevicePollFailure>(&result))
            throw GitHubConnectionException(failure->message);
        else
            token = std::get<GitHubDevicePollSuccess>(result).accessToken;
    }
    const GitHubVerificationResult verified = co_await verify(host, token);
    if (const auto* failure = std::get_if<GitHubVerificationFailure>(&verified))
        throw GitHubConnectionException(failure->message);
    const GitHubVerificationSuccess success = std::get<GitHubVerificationSuccess>(verified);
    co_await saveConnection(host, success.login, GithubAuthMethod::device, token);
    co_return success;
}

QCoro::Task<GitHubVerificationResult> DefaultGitHubConnectionService::verify(QString host, QString token) {
    const QString trimmed = token.trimmed();
    if (trimmed.isEmpty()) co_return GitHubVerificationFailure{blankToken};
    HttpRequest request =
        githubApiRequest(githubApiUri(host, QStringLiteral("/user"), {}, endpoints_), trimmed);
    HttpResponse response;
    try {
        response = co_await http_->send(std::move(request));
    } catch (const HttpTransportError&) {
        co_return GitHubVerificationFailure{
            QStringLiteral("Couldn't reach GitHub. Check your network and try again.")};
    }
    if (response.status == 200) {
        const QJsonValue login =
            response.json().value_or(QJsonValue()).toObject().value(QLatin1String("login"));
        if (login.isString() && !login.toString().trimmed().isEmpty())
            co_return GitHubVerificationSuccess{login.toString().trimmed()};
        co_return GitHubVerificationFailure{unexpected};
    }
    if (response.status == 401 || response.status == 403)
        co_return GitHubVerificationFailure{
            QStringLiteral("GitHub rejected that token. Check the token and scopes.")};
    co_return GitHubVerificationFailure{tryLater(response.status)};
}

QCoro::Task<void> DefaultGitHubConnectionService::saveConnection(QString host, std::optional<QString> login,
                                                                 GithubAuthMethod method, QString token) {
    const QString trimmed = token.trimmed();
    if (trimmed.isEmpty()) throw GitHubConnectionException(blankToken);
    const QString lower = host.trimmed().toLower();
    const QString tokenRef = tokenRefFor(lower);
    co_await tokens_->write(tokenRef, trimmed);
    co_await connections_->upsertConnection(lower, login, method, tokenRef);
}

QCoro::Task<void> DefaultGitHubConnectionService::clear(QString host) {
    const QString lower = host.trimmed().toLower();
    const std::optional<GithubConnection> row = co_await connections_->getConnection(lower);
    const QString tokenRef = row && !row->tokenRef.isEmpty() ? row->tokenRef : tokenRefFor(lower);
    co_await tokens_->remove(tokenRef);
    co_await connections_->deleteConnection(lower);
}

QCoro::Task<bool> DefaultGitHubConnectionService::hasConnection(QString host) {
    co_return (co_await connections_->getConnection(host.trimmed().toLower())).has_value();
}

QCoro::Task<std::optional<QString>> DefaultGitHubConnectionService::loadToken(QString host) {
    const std::optional<QString> token = co_await tokens_->read(tokenRefFor(host));
    if (!token || token->trimmed().isEmpty()) co_return std::nullopt;
    co_return token->trimmed();
}

Stream<std::vector<GithubConnection>> DefaultGitHubConnectionService::watchConnections() const {
    return connections_->watchConnections();
}

} // namespace orvel
