#include "app/features/github/github_settings_model.h"

#include "app/core/async/detached.h"
#include "app/core/github_client/github_providers.h"
#include "app/features/github/github_log.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QPointer>

namespace orvel {

QString githubConnectionSubtitle(const GithubConnection& connection) {
    const QString method =
        connection.authMethod == GithubAuthMethod::device ? QStringLiteral("OAuth") : QStringLiteral("Token");
    const QString login = connection.login.value_or(QString()).trimmed();
    return login.isEmpty() ? method : login + QStringLiteral(" · ") + method;
}

GitHubConnectionListModel::GitHubConnectionListModel(QObject* parent)
    : RowListModel(
          {{"host", [](const GithubConnection& c) { return QVariant(c.host); }},
           {"subtitle", [](const GithubConnection& c) { return QVariant(githubConnectionSubtitle(c)); }},
           {"revokeName",
            [](const GithubConnection& c) { return QVariant(QStringLiteral("github-revoke-") + c.host); }}},
          parent, /*displayRole*/ 0) {}

GitHubSettingsModel::GitHubSettingsModel(QObject* parent)
    : ViewModel(parent), connections_(new GitHubConnectionListModel(this)) {}

void GitHubSettingsModel::bind(ProviderContainer&) {
    watch(githubConnectionsProvider, [this](const AsyncValue<std::vector<GithubConnection>>& connections) {
        if (!connections.hasValue() && !connections.hasError()) return;
        connections_->setConnections(connections.valueOr({}));
        if (std::exchange(loading_, false)) emit loadingChanged();
    });
}

QString GitHubSettingsModel::revokeTooltip(const QString& host) const {
    return QStringLiteral("Removes the token from this computer. To revoke it for good, delete it in your "
                          "settings on %1.")
        .arg(host);
}

void GitHubSettingsModel::revoke(const QString& host) {
    runDetached(runRevoke(host), QStringLiteral("Removing a GitHub connection"));
}

QCoro::Task<void> GitHubSettingsModel::runRevoke(QString host) {
    QPointer<GitHubSettingsModel> self(this);
    const auto service = container().read(githubConnectionServiceProvider);
    QString message =
        QStringLiteral("Removed the %1 token from this computer. You can revoke it in your settings on %1.")
            .arg(host);
    try {
        co_await service->clear(host);
    } catch (const std::exception& e) {
        qCWarning(lcGitHub).noquote() << "Removing a GitHub connection failed:" << e.what();
        message = QStringLiteral("Couldn't remove the %1 token. Try again.").arg(host);
    }
    if (self) emit revokeDone(message);
}

} // namespace orvel
