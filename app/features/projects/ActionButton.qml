import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme

// A button of a dialog's action row: the primary one filled with the accent, with a spinner in place of
// its label while it runs.
AbstractButton {
    id: action

    property bool primary: false
    property bool busy: false
    // A plain button with a border, for a secondary action that should still read as a button.
    property bool outlined: false
    // The label's colour when neither primary nor disabled.
    property color tint: Theme.palette.textPrimary

    implicitWidth: Math.max(actionRow.implicitWidth + 32, 72)
    implicitHeight: 38
    hoverEnabled: true
    Accessible.name: text

    contentItem: Item {
        RowLayout {
            id: actionRow

            anchors.centerIn: parent
            spacing: 8

            BusyIndicator {
                visible: action.busy
                running: visible
                implicitWidth: 18
                implicitHeight: 18
                padding: 0
                Material.accent: action.primary ? Theme.onAccent : Theme.accent
            }

            Label {
                visible: !action.busy
                text: action.text
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSize.bodyLarge
                font.weight: Font.DemiBold
                color: !action.primary ? (action.enabled ? action.tint : Theme.palette.textMuted)
                                       : (action.enabled || action.busy ? Theme.onAccent : Theme.palette.textMuted)
            }
        }
    }

    background: Rectangle {
        radius: 10
        color: action.primary ? (action.enabled || action.busy ? Theme.accent : Theme.palette.fillDisabled)
                              : (action.hovered && action.enabled ? Theme.palette.fill : "transparent")
        border.width: action.outlined && !action.primary ? 1 : 0
        border.color: Theme.palette.border
        opacity: action.primary && action.hovered && action.enabled ? 0.9 : 1
    }
}
