import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// An outlined button of an editor section, with an optional icon before its label.
AbstractButton {
    id: button

    property string glyph
    // Smaller and borderless, for actions in a section's header.
    property bool compact: false
    property string tip

    implicitWidth: row.implicitWidth + (compact ? 16 : 24)
    implicitHeight: compact ? 28 : 34
    hoverEnabled: true
    opacity: enabled ? 1 : 0.45
    Accessible.name: text
    ToolTip.visible: tip !== "" && hovered
    ToolTip.delay: 400
    ToolTip.text: tip

    background: Rectangle {
        radius: button.compact ? 8 : 10
        color: button.hovered && button.enabled ? Theme.palette.fill : "transparent"
        border.width: button.compact ? 0 : 1
        border.color: Theme.palette.border
    }

    contentItem: Item {
        RowLayout {
            id: row

            anchors.centerIn: parent
            spacing: 6

            IconLabel {
                visible: button.glyph !== ""
                glyph: button.glyph
                size: 16
                color: Theme.accent
            }

            Label {
                text: button.text
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSize.body
                font.weight: Font.DemiBold
                color: Theme.palette.textPrimary
            }
        }
    }
}
