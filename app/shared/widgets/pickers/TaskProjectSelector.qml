import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets

// The project chips of a task: one per project in list order, each with a dot in the project's colour,
// the selected one highlighted; "No active projects" when there are none. It keeps no state: tapping a
// chip reports its id and the caller decides.
//
//   TaskProjectSelector { projects: creation.projects; selectedId: editor.projectId; onChanged: id => editor.chooseProject(id) }
Item {
    id: selector

    // A TaskProjectListModel (roles projectId, name, projectColor).
    property var projects: null
    property string selectedId
    signal changed(string projectId)

    implicitWidth: chips.implicitWidth
    implicitHeight: empty.visible ? empty.implicitHeight : chips.implicitHeight

    TaskProjectSelectorEmpty {
        id: empty

        width: parent.width
        visible: !selector.projects || selector.projects.count === 0
    }

    Flow {
        id: chips

        width: parent.width
        spacing: 8
        visible: !empty.visible

        Repeater {
            model: selector.projects

            AbstractButton {
                id: chip

                required property string projectId
                required property string name
                required property string projectColor

                readonly property bool selected: projectId === selector.selectedId
                readonly property color dot: Theme.hexColor(projectColor, Theme.palette.textMuted)
                readonly property var tones: Theme.projectPalette(dot, Theme.dark)

                objectName: "task-project-chip-" + projectId
                implicitHeight: 32
                implicitWidth: chipRow.implicitWidth + 24
                hoverEnabled: true
                checkable: false
                Accessible.name: name
                Accessible.role: Accessible.RadioButton
                Accessible.checked: selected
                onClicked: selector.changed(projectId)

                background: Rectangle {
                    radius: 16
                    color: chip.selected ? (Theme.dark ? Qt.rgba(chip.dot.r, chip.dot.g, chip.dot.b, 0.24) : chip.tones.tint)
                                         : (chip.hovered ? Theme.palette.fill : "transparent")
                    border.width: chip.selected ? 1.5 : 1
                    border.color: chip.selected ? chip.dot : Theme.palette.border
                }

                contentItem: Item {
                    Row {
                        id: chipRow

                        anchors.centerIn: parent
                        spacing: 7

                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 8
                            height: 8
                            radius: 4
                            color: chip.dot
                        }

                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: chip.name
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.textSize.body
                            font.weight: chip.selected ? Font.DemiBold : Font.Normal
                            color: chip.selected && !Theme.dark ? chip.tones.ink : Theme.palette.textPrimary
                            elide: Text.ElideRight
                            width: Math.min(implicitWidth, 220)
                        }
                    }
                }
            }
        }
    }
}
