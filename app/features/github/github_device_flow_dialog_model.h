#pragma once

#include "app/core/state/view_model.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvel {

class GitHubDeviceFlowSession;

// The device-flow dialog over a running sign-in (GitHubDeviceFlowSession): shows the code, copies it to
// the clipboard once on open and again on request, opens the verification page, and ends with
// `finished({"login": ...})` once GitHub confirms, or `finished(undefined)` when the user cancels.
class GitHubDeviceFlowDialogModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* session READ session WRITE setSession NOTIFY stateChanged)
    Q_PROPERTY(QString userCode READ userCode NOTIFY stateChanged)
    Q_PROPERTY(QString verificationUri READ verificationUri NOTIFY stateChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
public:
    using ViewModel::ViewModel;

    QObject* session() const;
    void setSession(QObject* session);
    QString userCode() const;
    QString verificationUri() const;
    bool copied() const { return copied_; }
    QString error() const;

    Q_INVOKABLE void copyCode();
    Q_INVOKABLE void openGitHub();
    Q_INVOKABLE void cancel();

signals:
    void stateChanged();
    void finished(const QVariant& result);

protected:
    void bind(ProviderContainer&) override {}

private:
    void sessionChanged();

    QPointer<GitHubDeviceFlowSession> session_;
    bool copied_ = false;
    bool ended_ = false;
    QString openError_;
};

} // namespace orvel
