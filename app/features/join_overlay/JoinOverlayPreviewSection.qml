import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.JoinOverlay
// The Meetings pane: "Meeting join overlay", with its two switches, how early it appears, and a preview
// that puts two sample meetings on screen.
ColumnLayout {
    spacing: 0

    JoinOverlayPreviewModel {
        id: overlay
    }

    SettingsGroup {
        title: "Meeting join overlay"

        SettingsRow {
            title: "Enable full-screen overlay"
            subtitle: "Full-screen prompt on every display when a meeting starts"
            trailing: Switch {
                objectName: "join-overlay-enabled"
                checked: overlay.overlayEnabled
                onToggled: {
                    overlay.setOverlayEnabled(checked)
                    checked = Qt.binding(() => overlay.overlayEnabled)
                }
            }
        }

        SettingsRow {
            title: "Skip meetings I'm not attending"
            subtitle: "Stay off the screen for Maybe and Not-attending meetings"
            trailing: Switch {
                objectName: "join-overlay-skip-not-attending"
                checked: overlay.skipNotAttending
                onToggled: {
                    overlay.setSkipNotAttending(checked)
                    checked = Qt.binding(() => overlay.skipNotAttending)
                }
            }
        }

        SettingsRow {
            title: "Show"
            subtitle: "How early the overlay appears"
            trailing: NumberPicker {
                objectName: "join-overlay-lead"
                width: 160
                model: overlay.leadOptions
                value: overlay.leadMinutes
                onChosen: minutes => overlay.chooseLead(minutes)
                background: Rectangle {
                    radius: 12
                    color: Theme.palette.surface
                    border.width: 1
                    border.color: Theme.palette.border
                }
            }
        }

        SettingsRow {
            title: "Try it"
            subtitle: "Shows the overlay with two sample meetings"
            trailing: AbstractButton {
                id: previewButton

                objectName: "join-overlay-preview"
                readonly property color ink: Theme.palette.accentTextStrong
                leftPadding: 12
                rightPadding: 12
                topPadding: 9
                bottomPadding: 9
                Accessible.name: "Preview overlay"
                onClicked: overlay.preview()

                contentItem: Row {
                    spacing: 6

                    IconLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: Icons.play
                        size: 16
                        color: previewButton.ink
                    }

                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Preview overlay"
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.body
                        font.weight: Font.Bold
                        color: previewButton.ink
                    }
                }

                background: Rectangle {
                    radius: 11
                    color: previewButton.hovered ? Theme.palette.fillSubtle : "transparent"
                    border.width: 1
                    border.color: previewButton.ink
                }
            }
        }
    }
}
