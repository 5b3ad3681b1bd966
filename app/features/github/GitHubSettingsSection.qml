import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Github

// The Source Control pane: the connected GitHub hosts, each with "Revoke", which forgets its token on
// this computer. Hosts are connected where repositories are added to projects.
ColumnLayout {
    id: section

    property SnackBarMessenger messenger: null

    spacing: 0

    GitHubSettingsModel {
        id: settings

        onRevokeDone: message => {
            if (section.messenger)
                section.messenger.showSelfDismissing(message)
        }
    }

    // Loading or nothing connected: made when it shows, at the pane's width. A group laid out before it
    // had a width (hidden while the pane loaded, or made with the pane) kept no height once it had one.
    Loader {
        Layout.fillWidth: true
        active: width > 0
        sourceComponent: settings.loading ? loadingState : settings.connections.count === 0 ? emptyState : null
        visible: sourceComponent !== null
    }

    Component {
        id: loadingState

        Item {
            implicitHeight: 24

            BusyIndicator {
                objectName: "github-connections-loading"
                running: true
                width: 24
                height: 24
                padding: 0
            }
        }
    }

    Component {
        id: emptyState

        SettingsGroup {
            objectName: "github-no-connections"

            Label {
                width: parent ? parent.width : implicitWidth
                padding: 14
                text: "No GitHub connections yet. Add a repository to a project to connect and review its pull requests."
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.body
                lineHeight: 1.3
                color: Theme.palette.textMuted
            }
        }
    }

    SettingsGroup {
        objectName: "github-connections"
        visible: !settings.loading && settings.connections.count > 0
        title: "GitHub"
        footerText: "Add a repository from a project's settings to connect another host."

        Repeater {
            model: settings.connections

            SettingsRow {
                id: connectionRow

                readonly property string host: model.host

                title: model.host
                subtitle: model.subtitle
                trailing: Button {
                    id: revokeButton

                    objectName: model.revokeName
                    text: "Revoke"
                    hoverEnabled: true
                    leftPadding: 14
                    rightPadding: 14
                    ToolTip.visible: hovered
                    ToolTip.delay: 400
                    ToolTip.text: settings.revokeTooltip(connectionRow.host)
                    onClicked: settings.revoke(connectionRow.host)
                    contentItem: Label {
                        text: revokeButton.text
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.body
                        font.weight: Font.DemiBold
                        color: Theme.palette.textPrimary
                    }
                    background: Rectangle {
                        implicitHeight: 32
                        radius: 8
                        color: revokeButton.hovered ? Theme.palette.fill : "transparent"
                        border.width: 1
                        border.color: Theme.palette.border
                    }
                }
            }
        }
    }
}
