#include "app/features/mcp_server/mcp_server_settings_model.h"

#include "app/core/async/detached.h"
#include "app/core/database/database_provider.h"
#include "app/features/mcp_server/mcp_server_settings.h"
#include "app/shared/widgets/layout/snack_bar.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orvel {

QString maskedMcpToken(const QString& token) {
    if (token.isEmpty()) return {};
    return token.left(6) + QStringLiteral("••••••••");
}

QString claudeCodeAddCommand(const QString& url, const QString& token) {
    return QStringLiteral("claude mcp add --transport http orvel %1 --header \"Authorization: Bearer %2\"")
        .arg(url, token);
}

McpServerSettingsModel::McpServerSettingsModel(QObject* parent) : ViewModel(parent) {}

void McpServerSettingsModel::bind(ProviderContainer&) {
    watch(settingsProvider, [this](const AsyncValue<Setting>& settings) {
        const Setting* row = settings.valueOrNull();
        if (!row) return;
        if (ready_ && serverEnabled_ == row->mcpServerEnabled && allowWrites_ == row->mcpAllowWrites) return;
        ready_ = true;
        serverEnabled_ = row->mcpServerEnabled;
        allowWrites_ = row->mcpAllowWrites;
        emit changed();
    });
    watch(mcpServerControllerProvider, [this](const McpServerStatus& status) {
        if (status == status_) return;
        status_ = status;
        emit changed();
    });
}

McpServerSettingsModel::State McpServerSettingsModel::state() const {
    switch (status_.state) {
    case McpServerState::off:
        break;
    case McpServerState::starting:
        return Starting;
    case McpServerState::running:
        return Running;
    case McpServerState::failed:
        return Failed;
    }
    return Off;
}

QString McpServerSettingsModel::statusText() const {
    switch (status_.state) {
    case McpServerState::off:
        break;
    case McpServerState::starting:
        return QStringLiteral("Starting…");
    case McpServerState::running:
        return QStringLiteral("Listening at ") + status_.url;
    case McpServerState::failed:
        return status_.message;
    }
    return {};
}

void McpServerSettingsModel::setServerEnabled(bool enabled) {
    if (!ready_) return;
    runDetached(setMcpServerEnabled(*container().read(settingsDaoProvider), enabled),
                QStringLiteral("Saving the agent server switch"));
}

void McpServerSettingsModel::setAllowWrites(bool allowed) {
    if (!allowWritesEditable()) return;
    runDetached(setMcpAllowWrites(*container().read(settingsDaoProvider), allowed),
                QStringLiteral("Saving whether agents may change data"));
}

void McpServerSettingsModel::rotateToken() {
    runDetached(container().notifier(mcpServerControllerProvider).rotateToken(),
                QStringLiteral("Regenerating the agent server token"));
}

void McpServerSettingsModel::copy(const QString& row, SnackBarMessenger* messenger) {
    // Only a running server has details to copy.
    if (status_.state != McpServerState::running) return;
    QString label;
    QString value;
    if (row == QLatin1String("url")) {
        label = QStringLiteral("Server URL");
        value = status_.url;
    } else if (row == QLatin1String("token")) {
        label = QStringLiteral("Token");
        value = status_.token;
    } else if (row == QLatin1String("command")) {
        label = QStringLiteral("Claude Code");
        value = claudeCodeAddCommand(status_.url, status_.token);
    } else {
        return;
    }
    QGuiApplication::clipboard()->setText(value);
    if (messenger) messenger->showSelfDismissing(label + QStringLiteral(" copied"));
}

} // namespace orvel
