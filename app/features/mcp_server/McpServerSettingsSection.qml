import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.McpServer

// The AI Agents pane: the agent server's switches and status, and while it runs the details an agent
// needs to connect. Copying says so in the messenger's snack bar.
ColumnLayout {
    id: section

    property SnackBarMessenger messenger: null
    readonly property color statusColor: server.state === McpServerSettingsModel.Running ? Theme.success
                                       : server.state === McpServerSettingsModel.Failed ? Theme.error : Theme.palette.textMuted

    spacing: 0

    McpServerSettingsModel {
        id: server
    }

    SettingsGroup {
        // Below the rows, while there is something to say.
        readonly property SettingsStatusLine statusLine: SettingsStatusLine {
            text: server.statusText
            color: section.statusColor
            textColor: section.statusColor
        }
        footer: server.statusText.length > 0 ? statusLine : null

        SettingsRow {
            title: "Let AI agents connect"
            subtitle: "Agents on this computer — Claude Code, Claude Desktop, any MCP client — can read your tasks, projects, notes, meetings, and time entries while Orvel is open. Nothing leaves this machine unless the agent sends it."
            enabled: server.ready
            trailing: Switch {
                objectName: "mcp-server-enabled"
                checked: server.serverEnabled
                onToggled: server.setServerEnabled(checked)
            }
        }

        SettingsRow {
            title: "Allow changes"
            subtitle: "Agents may also create tasks (into the backlog, never onto a day), edit, schedule, and complete them, take tasks on themselves, log time you already spent, create or add to notes, and save articles to Read Later. An agent's own runtime is kept apart from yours. They can never delete anything, run your timer, or edit meetings."
            enabled: server.allowWritesEditable
            trailing: Switch {
                objectName: "mcp-allow-writes"
                checked: server.allowWrites
                onToggled: server.setAllowWrites(checked)
            }
        }
    }

    SettingsGroup {
        visible: server.state === McpServerSettingsModel.Running
        title: "Connect an agent"
        footerText: "Other MCP clients take the same URL and an Authorization header of \"Bearer\" followed by the token."

        CopyRow {
            title: "Server URL"
            display: server.url
            copyName: "mcp-copy-url"
            onCopy: server.copy("url", section.messenger)
        }

        CopyRow {
            title: "Token"
            display: server.maskedToken
            copyName: "mcp-copy-token"
            onCopy: server.copy("token", section.messenger)

            Button {
                objectName: "mcp-rotate-token"
                text: "Regenerate"
                flat: true
                font.family: Theme.fontFamily
                font.weight: Font.DemiBold
                onClicked: server.rotateToken()
            }
        }

        CopyRow {
            title: "Claude Code"
            display: server.commandPreview
            copyName: "mcp-copy-command"
            onCopy: server.copy("command", section.messenger)
        }
    }

    // A connection detail: its label, its text in the monospaced style, and a Copy button after any
    // further buttons given as children.
    component CopyRow: SettingsRow {
        id: copyRow

        property string display
        property string copyName
        default property alias actions: buttons.data
        signal copy

        detail: Label {
            text: copyRow.display
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.monoFont(Theme.textSize.caption, 600)
            color: Theme.palette.textSecondary
        }

        trailing: Row {
            id: buttons

            // Copy stays last; buttons given to the row stand before it.
            layoutDirection: Qt.RightToLeft
            spacing: 0

            Button {
                objectName: copyRow.copyName
                text: "Copy"
                flat: true
                font.family: Theme.fontFamily
                font.weight: Font.DemiBold
                onClicked: copyRow.copy()
            }
        }
    }
}
