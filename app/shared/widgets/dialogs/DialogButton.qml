import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets

// A dialog's action: a text button in `tone` (the primary text colour unless given), `outlined` with a
// border, or, when `filled`, the accent-filled main action.
//
//   DialogButton { text: "Save"; filled: true; enabled: editor.canSave; onClicked: editor.save() }
AbstractButton {
    id: button

    property bool filled: false
    property bool outlined: false
    property color tone: Theme.palette.textPrimary

    leftPadding: 16
    rightPadding: 16
    implicitHeight: 36
    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        radius: 10
        color: button.filled ? (button.down ? Qt.darker(Theme.accent, 1.15) : (button.hovered ? Qt.lighter(Theme.accent, 1.08) : Theme.accent))
                             : (button.down ? Theme.palette.fill : (button.hovered ? Theme.palette.fillSubtle : "transparent"))
        border.width: button.visualFocus ? 2 : (button.outlined ? 1 : 0)
        border.color: button.visualFocus ? Theme.accent : Theme.palette.border
    }

    contentItem: Label {
        text: button.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font: Theme.uiFont(Theme.textSize.body, 600)
        color: button.filled ? Theme.onAccent : button.tone
    }
}
