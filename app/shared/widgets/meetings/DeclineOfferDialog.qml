import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// Asks whether to decline a meeting on Google after it was marked as not attending. Closes with true only
// on "Decline"; "Keep invite", Escape or a tap outside answer no.
DialogFrame {
    id: dialog

    property string message
    property var result

    objectName: "decline-offer-dialog"
    maxWidth: 420

    // The barrier and the corner are the calendar surfaces' own, the same in light and dark.
    Overlay.modal: Rectangle {
        color: Theme.dialogBarrier
    }

    background: Rectangle {
        radius: 16
        color: Theme.palette.surface
        border.width: Theme.dark ? 0.5 : 0
        border.color: Theme.palette.border

        BoxShadows {
            radius: 16
            layers: [Theme.palette.raisedShadow]
        }
    }

    contentItem: ColumnLayout {
        spacing: 12

        Label {
            text: "Decline meeting?"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.uiFont(Theme.textSize.title, 700)
            color: Theme.palette.textPrimary
            Layout.fillWidth: true
        }

        Label {
            objectName: "decline-offer-message"
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.35
            font: Theme.uiFont(Theme.textSize.bodyLarge, 400)
            color: Theme.palette.textSecondary
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 8
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 4

            DialogButton {
                objectName: "decline-offer-keep"
                text: "Keep invite"
                onClicked: {
                    dialog.result = false
                    dialog.close()
                }
            }

            AbstractButton {
                id: decline

                objectName: "decline-offer-decline"
                text: "Decline"
                focus: true
                hoverEnabled: true
                leftPadding: 16
                rightPadding: 16
                implicitHeight: 36
                implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: {
                    dialog.result = true
                    dialog.close()
                }

                background: Rectangle {
                    readonly property color tone: Theme.error
                    radius: 10
                    color: decline.down ? Qt.darker(tone, 1.15) : (decline.hovered ? Qt.lighter(tone, 1.08) : tone)
                    border.width: decline.visualFocus ? 2 : 0
                    border.color: Theme.palette.textPrimary
                }

                contentItem: Label {
                    text: decline.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: Theme.uiFont(Theme.textSize.body, 600)
                    color: Theme.onAccent
                }
            }
        }
    }
}
