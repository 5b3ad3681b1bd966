import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets

// One choice among a few (an estimate, a day, a status): a rounded chip, tinted with the accent when it is
// the chosen one.
AbstractButton {
    id: chip

    property bool selected: false
    property string glyph

    implicitHeight: 30
    implicitWidth: chipRow.implicitWidth + 22
    hoverEnabled: true
    Accessible.name: text
    Accessible.role: Accessible.RadioButton
    Accessible.checked: selected

    background: Rectangle {
        radius: 15
        color: chip.selected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, Theme.dark ? 0.28 : 0.14)
                             : (chip.hovered && chip.enabled ? Theme.palette.fill : "transparent")
        border.width: chip.selected ? 1.5 : 1
        border.color: chip.selected ? Theme.accent : Theme.palette.border
        opacity: chip.enabled ? 1 : 0.6
    }

    contentItem: Item {
        Row {
            id: chipRow

            anchors.centerIn: parent
            spacing: 6

            IconLabel {
                visible: chip.glyph !== ""
                anchors.verticalCenter: parent.verticalCenter
                glyph: chip.glyph
                size: 14
                color: chip.selected ? Theme.accent : Theme.palette.textSecondary
            }

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.text
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSize.body
                font.weight: chip.selected ? Font.DemiBold : Font.Normal
                color: chip.selected ? (Theme.dark ? Theme.accentInkDark : Theme.accentInk) : Theme.palette.textPrimary
            }
        }
    }
}
