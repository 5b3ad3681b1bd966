import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// The phone form's bottom bar: the nine navigation items spread evenly, the selected one in the accent.
Rectangle {
    id: bar

    required property AdaptiveShellModel shell
    // The system's bottom inset; none on the desktop.
    property real bottomInset: 0

    objectName: "shell-bottom-bar"
    color: Theme.palette.surface
    implicitHeight: row.implicitHeight + 8 + (bottomInset > 0 ? bottomInset : 10)

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: Theme.hairline
        color: Theme.palette.hairline
    }

    RowLayout {
        id: row

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 8
        spacing: 0

        Repeater {
            model: bar.shell.navigationItems

            AbstractButton {
                id: item

                required property int index
                required property string label
                required property string iconName
                required property string selectedIconName
                required property bool mirrorsInRightToLeft
                readonly property bool selected: index === bar.shell.selectedIndex
                readonly property color tint: selected ? Theme.accent : Theme.palette.textFaint

                objectName: "bottom-bar-item-" + label
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.PageTab
                Accessible.name: label
                Accessible.checked: selected
                onClicked: bar.shell.selectItem(index)

                contentItem: Column {
                    spacing: 3

                    NavigationIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        glyph: Icons.glyph(item.selected ? item.selectedIconName : item.iconName)
                        mirrorsInRightToLeft: item.mirrorsInRightToLeft
                        size: 25
                        color: item.tint
                    }

                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: item.label
                        textFormat: Text.PlainText
                        font: Theme.uiFont(Theme.textSize.label, item.selected ? 700 : 500)
                        color: item.tint
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
