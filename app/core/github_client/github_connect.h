#pragma once

// Connecting Orvel to a GitHub host from any screen (the project editor, the code-review template): the
// device flow when the build has an OAuth app for the host, a personal access token otherwise. The
// dialogs belong to the GitHub feature, which owns their intents ("github/connect-token" …).

#include "app/core/github_client/github_providers.h"
#include "app/core/github_client/github_services.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

class RootNavigator;

inline constexpr const char* githubTokenDialogName = "GitHubTokenDialog";
inline constexpr const char* githubDeviceFlowDialogName = "GitHubDeviceFlowDialog";
inline constexpr const char* githubAlertDialogName = "GitHubAlertDialog";

// A device flow under way: the code the user types, and how the sign-in ended. The completion runs from
// start() whether or not anyone shows it; cancel() ends its polling at the next wait.
class GitHubDeviceFlowSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString host READ host CONSTANT)
    Q_PROPERTY(QString userCode READ userCode CONSTANT)
    Q_PROPERTY(QString verificationUri READ verificationUri CONSTANT)
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(QString login READ login NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    enum State { Running, Succeeded, Failed };
    Q_ENUM(State)

    GitHubDeviceFlowSession(std::shared_ptr<GitHubConnectionService> service, QString host,
                            GitHubDeviceCode code, QObject* parent = nullptr);
    ~GitHubDeviceFlowSession() override;

    QString host() const { return host_; }
    QString userCode() const { return code_.userCode; }
    QString verificationUri() const { return code_.verificationUri.toString(); }
    const GitHubDeviceCode& code() const { return code_; }
    State state() const { return state_; }
    QString login() const { return login_; }
    QString error() const { return error_; }

    void start();
    Q_INVOKABLE void cancel();
    bool isCancelled() const { return cancel_.isCancelled(); }

signals:
    void changed();

private:
    static QCoro::Task<void> complete(QPointer<GitHubDeviceFlowSession> self,
                                      std::shared_ptr<GitHubConnectionService> service, QString host,
                                      GitHubDeviceCode code, GitHubCancelSignal cancel);
    void finish(State state, QString login, QString error);

    std::shared_ptr<GitHubConnectionService> service_;
    QString host_;
    GitHubDeviceCode code_;
    GitHubCancelSignal cancel_;
    State state_ = Running;
    QString login_;
    QString error_;
    bool started_ = false;
};

// Runs the connect flow for the host and completes with the login once connected, or none when the user
// gave up or the flow could not start (an alert has said why).
QCoro::Task<std::optional<GitHubVerificationSuccess>>
connectGitHubHost(std::shared_ptr<RootNavigator> navigator, std::shared_ptr<GitHubConnectionService> service,
                  ExternalUrlOpener openUrl, QString host);

} // namespace orvel
