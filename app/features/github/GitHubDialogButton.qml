import QtQuick
import QtQuick.Controls
import Orvel.Theme

// An action of the GitHub dialogs: plain, or filled in the accent colour for the primary one.
AbstractButton {
    id: action

    property bool primary: false

    implicitWidth: label.implicitWidth + 32
    implicitHeight: 38
    hoverEnabled: true
    Accessible.name: text

    contentItem: Label {
        id: label

        text: action.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.bodyLarge
        font.weight: Font.DemiBold
        color: !action.enabled ? Theme.palette.textMuted : action.primary ? Theme.onAccent : Theme.palette.textPrimary
    }

    background: Rectangle {
        radius: 10
        color: action.primary ? (action.enabled ? Theme.accent : Theme.palette.fillDisabled)
                              : (action.hovered && action.enabled ? Theme.palette.fill : "transparent")
    }
}
