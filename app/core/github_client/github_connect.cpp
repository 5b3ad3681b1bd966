#include "app/core/github_client/github_connect.h"

#include "app/core/async/detached.h"
#include "app/core/router/root_navigator.h"

namespace orvel {

namespace {

std::optional<GitHubVerificationSuccess> loginOf(const QVariant& result) {
    const QString login = result.toMap().value(QStringLiteral("login")).toString();
    if (login.isEmpty()) return std::nullopt;
    return GitHubVerificationSuccess{login};
}

} // namespace

GitHubDeviceFlowSession::GitHubDeviceFlowSession(std::shared_ptr<GitHubConnectionService> service,
                                                 QString host, GitHubDeviceCode code, QObject* parent)
    : QObject(parent), service_(std::move(service)), host_(std::move(host)), code_(std::move(code)) {}

// Polling stops with the session.
GitHubDeviceFlowSession::~GitHubDeviceFlowSession() {
    cancel_.cancel();
}

void GitHubDeviceFlowSession::start() {
    if (std::exchange(started_, true)) return;
    runDetached(complete(QPointer(this), service_, host_, code_, cancel_), QStringLiteral("GitHub sign-in"));
}

void GitHubDeviceFlowSession::cancel() {
    cancel_.cancel();
}

QCoro::Task<void> GitHubDeviceFlowSession::complete(QPointer<GitHubDeviceFlowSession> self,
                                                    std::shared_ptr<GitHubConnectionService> service,
                                                    QString host, GitHubDeviceCode code,
                                                    GitHubCancelSignal cancel) {
    State state = Failed;
    QString login;
    QString error;
    try {
        login = (co_await service->completeDeviceAuthorization(host, code, cancel)).login;
        state = Succeeded;
    } catch (const GitHubConnectionException& e) {
        error = e.message();
    } catch (const std::exception&) {
        error = QStringLiteral("GitHub sign-in failed. Try again later.");
    }
    // A cancelled sign-in ends quietly: nobody is there to read it.
    if (self && !cancel.isCancelled()) self->finish(state, login, error);
}

void GitHubDeviceFlowSession::finish(State state, QString login, QString error) {
    state_ = state;
    login_ = std::move(login);
    error_ = std::move(error);
    emit changed();
}

QCoro::Task<std::optional<GitHubVerificationSuccess>>
connectGitHubHost(std::shared_ptr<RootNavigator> navigator, std::shared_ptr<GitHubConnectionService> service,
                  ExternalUrlOpener openUrl, QString host) {
    const QString lower = host.trimmed().toLower();
    if (!service->isDeviceFlowSupported(lower)) {
        QVariantMap properties{{QStringLiteral("host"), lower}};
        const QVariant result = co_await navigator->open(intents::githubToken, std::move(properties));
        co_return loginOf(result);
    }

    std::optional<GitHubDeviceCode> code;
    QString problem;
    try {
        code = co_await service->requestDeviceCode(lower);
    } catch (const GitHubConnectionException& e) {
        problem = e.message();
    } catch (const std::exception&) {
        problem = QStringLiteral("Couldn't start GitHub sign-in. Try again later.");
    }
    if (!code) {
        QVariantMap alert{{QStringLiteral("title"), QStringLiteral("Connect GitHub")},
                          {QStringLiteral("message"), problem}};
        co_await navigator->open(intents::githubAlert, std::move(alert));
        co_return std::nullopt;
    }

    auto session = std::make_shared<GitHubDeviceFlowSession>(service, lower, *code);
    session->start();
    // A browser that does not open ends nothing: the dialog shows the address.
    openWebUrl(openUrl, code->verificationUri);
    QVariantMap properties{{QStringLiteral("session"), QVariant::fromValue<QObject*>(session.get())}};
    const QVariant result = co_await navigator->open(intents::githubDeviceFlow, std::move(properties));
    std::optional<GitHubVerificationSuccess> success = loginOf(result);
    if (!success) session->cancel();
    co_return success;
}

} // namespace orvel
