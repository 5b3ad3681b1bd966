import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// One navigation item of the collapsed rail: the icon alone on the tile, the label as its tooltip.
AbstractButton {
    id: item

    required property string label
    required property string iconName
    required property string selectedIconName
    required property bool mirrorsInRightToLeft
    property bool selected: false

    objectName: "rail-item-" + label
    topPadding: 9
    bottomPadding: 9
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.checked: selected
    ToolTip.visible: hovered
    ToolTip.delay: 400
    ToolTip.text: label

    background: TileBackground {
        control: item
        selected: item.selected
    }

    contentItem: Item {
        implicitHeight: 18

        NavigationIcon {
            anchors.centerIn: parent
            glyph: Icons.glyph(item.selected ? item.selectedIconName : item.iconName)
            mirrorsInRightToLeft: item.mirrorsInRightToLeft
            size: 18
            color: item.selected ? Theme.onAccent : Theme.palette.textSecondary
        }
    }
}
