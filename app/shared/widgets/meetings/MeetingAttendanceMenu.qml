import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Widgets
// A meeting's attendance menu, popped up at the pointer by showMeetingAttendanceMenu on the root
// navigator. It closes with the chosen row's choice (an intent's name or "clear"), or none.
AppMenu {
    id: menu

    // The rows: choice, label, glyph, color (or undefined), current, dividerBefore.
    property var entries: []
    property var result

    objectName: "meeting-attendance-menu"
    modal: false
    padding: 0
    topPadding: 4
    bottomPadding: 4
    width: 240
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.elevation: 0

    background: Rectangle {
        implicitWidth: 240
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
            readonly property color tone: (modelData.color !== undefined && modelData.color !== null) ? modelData.color : Theme.palette.textSecondary
            readonly property bool divided: modelData.dividerBefore

            objectName: "attendance-menu-" + modelData.choice
            implicitHeight: 48 + (divided ? 9 : 0)
            topPadding: divided ? 9 : 0
            leftPadding: 16
            rightPadding: 16
            onTriggered: menu.result = modelData.choice
            Accessible.name: modelData.label
            Accessible.checked: modelData.current

            background: Item {
                Rectangle {
                    visible: item.divided
                    y: 4
                    width: parent.width
                    height: 0.5
                    color: Theme.palette.border
                }

                Rectangle {
                    y: item.topPadding
                    width: parent.width
                    height: parent.height - item.topPadding
                    color: item.highlighted || item.hovered ? Theme.palette.fillSubtle : "transparent"
                }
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
                    color: item.modelData.current ? item.tone : Theme.palette.textPrimary
                }

                Item {
                    visible: item.modelData.current
                    width: 2
                    height: 1
                }

                IconLabel {
                    objectName: "attendance-menu-check"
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
