import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// "Edit recurring task": whether a change goes to this occurrence or also to the ones after it.
// Answers -1 (Cancel or dismissed), 0 (This task) or 1 (This and future tasks).
Popup {
    id: question

    signal answered(int answer)

    property bool answeredOnce: false

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    width: Math.min(420, (parent ? parent.width : 420) - 48)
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

    onAboutToShow: answeredOnce = false
    // Escape or a press outside is the same as Cancel.
    onClosed: answer(-1)

    function answer(value) {
        if (answeredOnce)
            return
        answeredOnce = true
        answered(value)
        close()
    }

    contentItem: ColumnLayout {
        spacing: 10

        Label {
            text: "Edit recurring task"
            font.pixelSize: Theme.textSize.dialogTitle
            font.weight: Font.ExtraBold
            color: Theme.palette.textPrimary
            Layout.topMargin: 18
            Layout.leftMargin: 20
            Layout.rightMargin: 20
        }

        Label {
            text: "Apply these changes to this task only, or to this task and the ones that follow it?"
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.textSize.bodyLarge
            color: Theme.palette.textSecondary
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
        }

        Flow {
            layoutDirection: Qt.RightToLeft
            spacing: 4
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 12

            Button {
                objectName: "edit-scope-future"
                text: "This and future tasks"
                flat: true
                font.capitalization: Font.MixedCase
                highlighted: true
                onClicked: question.answer(1)
            }

            Button {
                objectName: "edit-scope-this"
                text: "This task"
                flat: true
                font.capitalization: Font.MixedCase
                highlighted: true
                onClicked: question.answer(0)
            }

            Button {
                objectName: "edit-scope-cancel"
                text: "Cancel"
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: question.answer(-1)
            }
        }
    }
}
