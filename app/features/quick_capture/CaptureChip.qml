import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets

// A small choice chip of the palette ("Backlog" / "Today", "Later" / "Today"); highlighted when selected.
AbstractButton {
    id: chip

    property bool selected: false

    implicitHeight: 28
    implicitWidth: label.implicitWidth + 24
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checked: selected

    background: Rectangle {
        radius: 14
        color: chip.selected ? Theme.palette.accentSoft : (chip.hovered ? Theme.palette.fillSubtle : "transparent")
        border.width: Theme.hairline
        border.color: chip.selected ? Theme.palette.accentBorder : Theme.palette.border
    }

    contentItem: Label {
        id: label

        text: chip.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font: Theme.uiFont(Theme.textSize.caption, chip.selected ? 700 : 600)
        color: chip.selected ? (Theme.dark ? Theme.accentInkDark : Theme.accentInk) : Theme.palette.textSecondary
    }
}
