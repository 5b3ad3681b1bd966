import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Tasks

// "Custom repeat": an iCalendar rule typed by hand. "Use rule" or Enter checks it: a rule a task can
// repeat by closes the dialog with `ruleChosen(rule)`, anything else keeps it open with the error line.
Popup {
    id: dialog

    property string initialText
    signal ruleChosen(string rule)

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    width: Math.min(400, (parent ? parent.width : 400) - 48)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    font.family: Theme.fontFamily
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent

    Overlay.modal: Rectangle {
        color: Theme.dialogBarrier
    }

    background: Rectangle {
        radius: 18
        color: Theme.palette.surface
        border.width: Theme.dark ? 0.5 : 0
        border.color: Theme.palette.border

        BoxShadows {
            radius: 18
            layers: [Theme.palette.raisedShadow]
        }
    }

    onAboutToShow: {
        custom.text = initialText
        ruleField.forceActiveFocus()
    }

    CustomRepeatModel {
        id: custom

        onAccepted: rule => {
            dialog.ruleChosen(rule)
            dialog.close()
        }
    }

    contentItem: ColumnLayout {
        spacing: 8

        Label {
            text: "Custom repeat"
            font.pixelSize: Theme.textSize.dialogTitle
            font.weight: Font.ExtraBold
            color: Theme.palette.textPrimary
            Layout.topMargin: 18
            Layout.leftMargin: 20
            Layout.rightMargin: 20
        }

        TextField {
            id: ruleField

            objectName: "custom-repeat-field"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            placeholderText: "FREQ=WEEKLY;INTERVAL=2;BYDAY=FR"
            text: custom.text
            font: Theme.monoFont(Theme.textSize.body, 500)
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            onTextEdited: custom.text = text
            onAccepted: custom.submit()
        }

        Label {
            text: "An iCalendar RRULE, counted from the scheduled date."
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.textSize.caption
            color: Theme.palette.textMuted
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
        }

        Label {
            objectName: "custom-repeat-error"
            text: custom.error
            textFormat: Text.PlainText
            visible: custom.error !== ""
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.textSize.caption
            color: Theme.error
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 12
            Layout.topMargin: 4

            Item {
                Layout.fillWidth: true
            }

            Button {
                objectName: "custom-repeat-cancel"
                text: "Cancel"
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: dialog.close()
            }

            Button {
                objectName: "custom-repeat-use"
                text: "Use rule"
                flat: true
                font.capitalization: Font.MixedCase
                highlighted: true
                onClicked: custom.submit()
            }
        }
    }
}
