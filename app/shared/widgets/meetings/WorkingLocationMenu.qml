import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Widgets
// The working-location menu, popped up at the pointer by showWorkingLocationMenu on the root navigator.
// It closes with the chosen row's choice ("home", "office" or "custom"), or none.
AppMenu {
    id: menu

    // The rows: choice, label, glyph, current.
    property var entries: []
    // Where it was asked for, in screen coordinates.
    property real screenX
    property real screenY
    property var result

    readonly property point origin: parent ? parent.mapFromGlobal(screenX, screenY) : Qt.point(screenX, screenY)

    objectName: "working-location-menu"
    x: origin.x
    y: origin.y
    modal: false
    padding: 0
    topPadding: 4
    bottomPadding: 4
    width: 200
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.elevation: 0

    background: Rectangle {
        implicitWidth: 200
        radius: 12
        color: Theme.palette.surface
        border.width: 0.5
        border.color: Theme.palette.border

        BoxShadows {
            radius: 12
            layers: Theme.palette.menuShadow
        }
    }

    Instantiator {
        model: menu.entries
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)

        AppMenuItem {
            id: item

            required property var modelData
            readonly property color tone: modelData.current ? Theme.palette.accentText : Theme.palette.textPrimary

            objectName: "working-location-menu-" + modelData.choice
            implicitHeight: 48
            leftPadding: 16
            rightPadding: 16
            onTriggered: menu.result = modelData.choice
            Accessible.name: modelData.label
            Accessible.checked: modelData.current

            background: Rectangle {
                color: item.highlighted || item.hovered ? Theme.palette.fillSubtle : "transparent"
            }

            contentItem: Row {
                spacing: 10

                IconLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: item.modelData.glyph
                    size: 16
                    color: item.tone
                }

                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: item.modelData.label
                    textFormat: Text.PlainText
                    font: Theme.uiFont(Theme.textSize.body, item.modelData.current ? 700 : 500)
                    color: item.tone
                }

                Item {
                    visible: item.modelData.current
                    width: 2
                    height: 1
                }

                IconLabel {
                    objectName: "working-location-menu-check"
                    visible: item.modelData.current
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: Icons.check
                    size: 16
                    color: item.tone
                }
            }
        }
    }
}
