#pragma once

#include "app/core/database/tables/github_connections.h"
#include "app/core/state/row_list_model.h"
#include "app/core/state/view_model.h"

#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

// The connected hosts, one row each: the host, the login with how it signed in, and the object name of
// its "Revoke" button.
class GitHubConnectionListModel : public RowListModel<GithubConnection> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { HostRole = Qt::UserRole + 1, SubtitleRole, RevokeNameRole };
    explicit GitHubConnectionListModel(QObject* parent = nullptr);

    void setConnections(std::vector<GithubConnection> connections) { setRows(std::move(connections)); }
};

// "login · OAuth", "login · Token", or the method word alone without a login.
QString githubConnectionSubtitle(const GithubConnection& connection);

// The Source Control pane: the stored GitHub connections, live, each with "Revoke", which forgets the
// token on this computer (the grant itself is revoked in the host's own settings).
class GitHubSettingsModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(orvel::GitHubConnectionListModel* connections READ connections CONSTANT)
public:
    explicit GitHubSettingsModel(QObject* parent = nullptr);

    bool loading() const { return loading_; }
    GitHubConnectionListModel* connections() const { return connections_; }

    // The tooltip of a row's "Revoke".
    Q_INVOKABLE QString revokeTooltip(const QString& host) const;
    Q_INVOKABLE void revoke(const QString& host);

signals:
    void loadingChanged();
    // What became of a revoke, for a snack bar.
    void revokeDone(const QString& message);

protected:
    void bind(ProviderContainer& container) override;

private:
    QCoro::Task<void> runRevoke(QString host);

    GitHubConnectionListModel* connections_;
    bool loading_ = true;
};

} // namespace orvel
