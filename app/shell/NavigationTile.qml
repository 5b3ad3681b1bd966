import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// One navigation item of the expanded sidebar: icon and label on a rounded tile, accent-filled when it is
// the selected item.
AbstractButton {
    id: tile

    required property string label
    required property string iconName
    required property string selectedIconName
    required property bool mirrorsInRightToLeft
    property bool selected: false

    objectName: "sidebar-item-" + label
    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.checked: selected

    background: TileBackground {
        control: tile
        selected: tile.selected
    }

    contentItem: RowLayout {
        spacing: 10

        NavigationIcon {
            glyph: Icons.glyph(tile.selected ? tile.selectedIconName : tile.iconName)
            mirrorsInRightToLeft: tile.mirrorsInRightToLeft
            size: 17
            color: tile.selected ? Theme.onAccent : Theme.palette.textSecondary
        }

        Label {
            Layout.fillWidth: true
            text: tile.label
            textFormat: Text.PlainText
            font: Theme.uiFont(Theme.textSize.bodyLarge, tile.selected ? 600 : 500)
            color: tile.selected ? Theme.onAccent : Theme.palette.textPrimary
            elide: Text.ElideRight
        }
    }
}
