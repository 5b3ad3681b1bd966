#pragma once

#include "app/core/state/view_model.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace orvel {

// Connecting a host with a personal access token: the user picks the kind of token, follows the
// instructions for it, pastes it, and the token is verified before it is saved. Ends with
// `finished({"login": ...})`.
class GitHubTokenDialogModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY stateChanged)
    // "fineGrained" or "classic".
    Q_PROPERTY(QString tokenKind READ tokenKind WRITE setTokenKind NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString instruction READ instruction NOTIFY stateChanged)
    // Rows of {label, value}: the permissions the token needs.
    Q_PROPERTY(QVariantList permissions READ permissions NOTIFY stateChanged)
    Q_PROPERTY(QString linkText READ linkText NOTIFY stateChanged)
    Q_PROPERTY(QString linkUrl READ linkUrl NOTIFY stateChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY stateChanged)
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
public:
    enum class TokenKind { fineGrained, classic };

    using ViewModel::ViewModel;

    QString host() const { return host_; }
    QString tokenKind() const;
    QString title() const { return QStringLiteral("Connect ") + host_; }
    QString instruction() const;
    QVariantList permissions() const;
    QString linkText() const;
    QString linkUrl() const;
    QString hint() const;
    QString token() const { return token_; }
    bool busy() const { return busy_; }
    QString error() const { return error_.value_or(QString()); }

    void setHost(const QString& host);
    void setTokenKind(const QString& kind);
    void setToken(const QString& token);

    Q_INVOKABLE void submit();
    Q_INVOKABLE void openTokenPage();

signals:
    void stateChanged();
    void finished(const QVariant& result);

protected:
    void bind(ProviderContainer&) override {}

private:
    QCoro::Task<void> runSubmit(QString token);
    void showError(QString message);

    QString host_;
    TokenKind kind_ = TokenKind::fineGrained;
    QString token_;
    bool busy_ = false;
    std::optional<QString> error_;
};

} // namespace orvel
