#pragma once

#include "app/core/state/view_model.h"
#include "app/features/mcp_server/mcp_server_controller.h"
#include "app/shared/widgets/layout/snack_bar.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// The token as the pane shows it: its first 6 characters and eight bullets.
QString maskedMcpToken(const QString& token);
// The command that adds this server to Claude Code, with the header it needs.
QString claudeCodeAddCommand(const QString& url, const QString& token);

// The AI Agents pane: the two switches from the settings row (inert until the row arrives; "Allow
// changes" also while the server is off), the controller's status line, and while running the three
// connection details to copy and the token's regeneration.
class McpServerSettingsModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ready READ isReady NOTIFY changed)
    Q_PROPERTY(bool serverEnabled READ serverEnabled NOTIFY changed)
    Q_PROPERTY(bool allowWrites READ allowWrites NOTIFY changed)
    Q_PROPERTY(bool allowWritesEditable READ allowWritesEditable NOTIFY changed)
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString url READ url NOTIFY changed)
    Q_PROPERTY(QString maskedToken READ maskedToken NOTIFY changed)
    Q_PROPERTY(QString commandPreview READ commandPreview CONSTANT)
public:
    enum State { Off, Starting, Running, Failed };
    Q_ENUM(State)

    explicit McpServerSettingsModel(QObject* parent = nullptr);

    bool isReady() const { return ready_; }
    bool serverEnabled() const { return serverEnabled_; }
    bool allowWrites() const { return allowWrites_; }
    bool allowWritesEditable() const { return ready_ && serverEnabled_; }
    State state() const;
    QString statusText() const;
    QString url() const { return status_.url; }
    QString maskedToken() const { return maskedMcpToken(status_.token); }
    QString commandPreview() const { return QStringLiteral("claude mcp add --transport http orvel …"); }

    Q_INVOKABLE void setServerEnabled(bool enabled);
    Q_INVOKABLE void setAllowWrites(bool allowed);
    Q_INVOKABLE void rotateToken();
    // Puts the full value of a copy row ("url", "token" or "command") on the clipboard and says so in a
    // snack bar of the messenger, when there is one.
    Q_INVOKABLE void copy(const QString& row, orvel::SnackBarMessenger* messenger);

signals:
    void changed();

protected:
    void bind(ProviderContainer& container) override;

private:
    bool ready_ = false;
    bool serverEnabled_ = false;
    bool allowWrites_ = false;
    McpServerStatus status_;
};

} // namespace orvel
