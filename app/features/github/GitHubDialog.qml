import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// The frame the GitHub dialogs share: a title, the body given as children and a row of actions at the
// bottom right. A dialog sets `result` before it closes; none means the user gave up.
Popup {
    id: dialog

    property string title
    property var result
    default property alias body: bodyColumn.data
    property alias actions: actionRow.data

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    width: Math.min(480, (parent ? parent.width : 480) - 48)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    font.family: Theme.fontFamily
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.foreground: Theme.palette.textPrimary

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

    contentItem: ColumnLayout {
        spacing: 0

        Label {
            text: dialog.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.sheetTitle
            font.weight: Font.ExtraBold
            color: Theme.palette.textPrimary
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 20
            Layout.bottomMargin: 12
        }

        ColumnLayout {
            id: bodyColumn

            spacing: 10
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
        }

        RowLayout {
            id: actionRow

            spacing: 8
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 24
            Layout.topMargin: 18
            Layout.bottomMargin: 14
        }
    }
}
