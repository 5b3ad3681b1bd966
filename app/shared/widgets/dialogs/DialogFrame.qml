import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Widgets

// A modal dialog's frame: centred, at most `maxWidth` wide, on the dialog barrier, closed by a tap on
// the barrier or Escape. Dialogs shown on the root navigator use it as their root and add a `result`.
//
//   DialogFrame { property var result; maxWidth: 420; contentItem: ColumnLayout { ... } }
Popup {
    id: frame

    property real maxWidth: 420

    parent: Overlay.overlay
    modal: true
    focus: true
    leftPadding: 24
    rightPadding: 24
    topPadding: 22
    bottomPadding: 16
    width: Math.min(maxWidth, (parent ? parent.width : maxWidth) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 32)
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
}
