#include "app/features/github/github_token_dialog_model.h"

#include "app/core/async/detached.h"
#include "app/core/github_client/github_providers.h"
#include "app/features/github/github_log.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QPointer>

namespace orvel {

namespace {

QVariantMap permission(const QString& label, const QString& value) {
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

} // namespace

QString GitHubTokenDialogModel::tokenKind() const {
    return kind_ == TokenKind::classic ? QStringLiteral("classic") : QStringLiteral("fineGrained");
}

QString GitHubTokenDialogModel::instruction() const {
    if (kind_ == TokenKind::classic)
        return QStringLiteral(
                   "Create a classic Personal Access Token on %1 with this scope, then paste it below:")
            .arg(host_);
    return QStringLiteral(
               "Create a fine-grained Personal Access Token on %1 with these settings, then paste it below:")
        .arg(host_);
}

QVariantList GitHubTokenDialogModel::permissions() const {
    if (kind_ == TokenKind::classic)
        return {permission(
            QStringLiteral("repo"),
            QStringLiteral("Full control of private repositories — lets Orvel read their pull requests and "
                           "comment on them when a review task is completed"))};
    return {permission(QStringLiteral("Resource owner"),
                       QStringLiteral("The org that owns the repos, not your personal account")),
            permission(QStringLiteral("Repository access"), QStringLiteral("This project's repositories")),
            // Write access is for the comment a completed review task posts on its pull request.
            permission(
                QStringLiteral("Pull requests"),
                QStringLiteral("Read and write — to list pull requests and comment when a review is done")),
            permission(QStringLiteral("Metadata"), QStringLiteral("Read-only (included automatically)"))};
}

QString GitHubTokenDialogModel::linkText() const {
    return (kind_ == TokenKind::classic ? QStringLiteral("Create a classic token on ")
                                        : QStringLiteral("Create a token on ")) +
           host_;
}

QString GitHubTokenDialogModel::linkUrl() const {
    if (host_.isEmpty() || !isAttached()) return {};
    const GitHubEndpoints endpoints = container().read(githubEndpointsProvider);
    return (kind_ == TokenKind::classic ? githubCreateClassicTokenUrl(host_, endpoints)
                                        : githubCreateFineGrainedTokenUrl(host_, endpoints))
        .toString();
}

// GitHub's own prefixes of the two kinds.
QString GitHubTokenDialogModel::hint() const {
    return kind_ == TokenKind::classic ? QStringLiteral("ghp_…") : QStringLiteral("github_pat_…");
}

void GitHubTokenDialogModel::setHost(const QString& host) {
    const QString lower = host.trimmed().toLower();
    if (lower == host_) return;
    host_ = lower;
    emit stateChanged();
}

void GitHubTokenDialogModel::setTokenKind(const QString& kind) {
    const TokenKind next = kind == u"classic" ? TokenKind::classic : TokenKind::fineGrained;
    if (busy_ || next == kind_) return;
    kind_ = next;
    emit stateChanged();
}

void GitHubTokenDialogModel::setToken(const QString& token) {
    if (token == token_) return;
    token_ = token;
    emit stateChanged();
}

void GitHubTokenDialogModel::submit() {
    if (busy_) return;
    const QString token = token_.trimmed();
    if (token.isEmpty()) {
        showError(QStringLiteral("Enter a GitHub token."));
        return;
    }
    runDetached(runSubmit(token), QStringLiteral("Connecting GitHub with a token"));
}

void GitHubTokenDialogModel::openTokenPage() {
    if (!openWebUrl(container().read(githubUrlOpenerProvider), QUrl(linkUrl())))
        showError(
            QStringLiteral("Couldn't open GitHub. Create the token manually with the permissions above."));
}

void GitHubTokenDialogModel::showError(QString message) {
    error_ = std::move(message);
    emit stateChanged();
}

// Every step after an await first checks that the dialog is still there.
QCoro::Task<void> GitHubTokenDialogModel::runSubmit(QString token) {
    QPointer<GitHubTokenDialogModel> self(this);
    const auto service = container().read(githubConnectionServiceProvider);
    const QString host = host_;
    busy_ = true;
    error_.reset();
    emit stateChanged();

    std::optional<QString> login;
    QString failure;
    try {
        const GitHubVerificationResult result = co_await service->verify(host, token);
        if (const auto* success = std::get_if<GitHubVerificationSuccess>(&result)) {
            co_await service->saveConnection(host, success->login, GithubAuthMethod::pat, token);
            login = success->login;
        } else {
            failure = std::get<GitHubVerificationFailure>(result).message;
        }
    } catch (const std::exception& e) {
        qCWarning(lcGitHub).noquote() << "Saving a GitHub token failed:" << e.what();
        failure = QStringLiteral("Couldn't verify the token. Try again later.");
    }
    if (!self) co_return;
    if (login) {
        emit finished(QVariantMap{{QStringLiteral("login"), *login}});
        co_return;
    }
    busy_ = false;
    showError(failure);
}

} // namespace orvel
