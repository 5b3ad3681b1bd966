import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets

// A check box in the dialogs' look; the mark is a glyph, not the style's image.
CheckBox {
    id: box

    leftPadding: 0
    indicator: Rectangle {
        implicitWidth: 18
        implicitHeight: 18
        x: box.leftPadding
        y: box.topPadding + (box.availableHeight - height) / 2
        radius: 5
        color: box.checked ? Theme.accent : "transparent"
        border.width: box.checked ? 0 : 1.5
        border.color: Theme.palette.textMuted
        opacity: box.enabled ? 1 : 0.45

        IconLabel {
            anchors.centerIn: parent
            visible: box.checked
            glyph: Icons.check
            size: 14
            color: Theme.onAccent
        }
    }
}
