import QtQuick
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// The rounded tile behind a sidebar or rail item: accent when selected, a light wash on hover and press.
Rectangle {
    required property Item control
    property bool selected: false
    readonly property bool hovered: control.hovered === true
    readonly property bool pressed: control.pressed === true

    radius: 8
    color: selected ? (pressed ? Qt.darker(Theme.accent, 1.1) : Theme.accent)
                    : pressed ? Theme.palette.border
                    : hovered ? Theme.palette.hairline : "transparent"
}
