#include "app/features/github/github_device_flow_dialog_model.h"

#include "app/core/github_client/github_connect.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orvel {

QObject* GitHubDeviceFlowDialogModel::session() const {
    return session_.data();
}

void GitHubDeviceFlowDialogModel::setSession(QObject* session) {
    auto* next = qobject_cast<GitHubDeviceFlowSession*>(session);
    if (next == session_) return;
    if (session_) disconnect(session_, nullptr, this, nullptr);
    session_ = next;
    if (session_) {
        connect(session_, &GitHubDeviceFlowSession::changed, this,
                &GitHubDeviceFlowDialogModel::sessionChanged);
        copyCode();
    }
    emit stateChanged();
    sessionChanged();
}

QString GitHubDeviceFlowDialogModel::userCode() const {
    return session_ ? session_->userCode() : QString();
}

QString GitHubDeviceFlowDialogModel::verificationUri() const {
    return session_ ? session_->verificationUri() : QString();
}

QString GitHubDeviceFlowDialogModel::error() const {
    if (session_ && session_->state() == GitHubDeviceFlowSession::Failed) return session_->error();
    return openError_;
}

void GitHubDeviceFlowDialogModel::copyCode() {
    if (!session_) return;
    QGuiApplication::clipboard()->setText(session_->userCode());
    copied_ = true;
    emit stateChanged();
}

void GitHubDeviceFlowDialogModel::openGitHub() {
    if (!session_) return;
    if (openWebUrl(container().read(githubUrlOpenerProvider), QUrl(session_->verificationUri()))) return;
    openError_ = QStringLiteral("Couldn't open GitHub automatically.");
    emit stateChanged();
}

void GitHubDeviceFlowDialogModel::cancel() {
    if (std::exchange(ended_, true)) return;
    if (session_) session_->cancel();
    emit finished(QVariant());
}

void GitHubDeviceFlowDialogModel::sessionChanged() {
    if (session_ && session_->state() == GitHubDeviceFlowSession::Succeeded && !std::exchange(ended_, true)) {
        emit finished(QVariantMap{{QStringLiteral("login"), session_->login()}});
        return;
    }
    emit stateChanged();
}

} // namespace orvel
