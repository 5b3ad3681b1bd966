import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// A question before calendars or an account leave: closes with true only on the confirming button. Without
// a cancel label it only tells, with one button.
DialogFrame {
    id: dialog

    property string title
    property string message
    property string confirmLabel: "OK"
    property string cancelLabel
    property bool destructive: false
    property var result

    maxWidth: 420

    contentItem: ColumnLayout {
        spacing: 12

        Label {
            objectName: "calendar-question-title"
            text: dialog.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.title
            font.weight: Font.ExtraBold
            color: Theme.palette.textPrimary
            Layout.fillWidth: true
        }

        Label {
            objectName: "calendar-question-message"
            visible: dialog.message.length > 0
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.4
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.body
            color: Theme.palette.textSecondary
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 8
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 4

            DialogButton {
                objectName: "calendar-question-cancel"
                visible: dialog.cancelLabel.length > 0
                text: dialog.cancelLabel
                onClicked: {
                    dialog.result = false
                    dialog.close()
                }
            }

            AbstractButton {
                id: confirm

                objectName: "calendar-question-confirm"
                text: dialog.confirmLabel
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

                // Removing is drawn in the fixed destructive red; telling in the accent.
                background: Rectangle {
                    readonly property color tone: dialog.destructive ? Theme.error : Theme.accent
                    radius: 10
                    color: confirm.down ? Qt.darker(tone, 1.15) : (confirm.hovered ? Qt.lighter(tone, 1.08) : tone)
                    border.width: confirm.visualFocus ? 2 : 0
                    border.color: Theme.palette.textPrimary
                }

                contentItem: Label {
                    text: confirm.text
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
