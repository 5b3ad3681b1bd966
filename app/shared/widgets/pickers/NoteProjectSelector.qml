import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets

// The project of a note (or of a time entry): the "Inbox" chip for none, then one chip per project. It
// keeps no state: a tap reports the project id ("" for the Inbox) and the caller decides.
//
//   NoteProjectSelector { projects: editor.projects; selectedId: editor.projectId; onChanged: id => editor.selectProject(id) }
Flow {
    id: selector

    // A TaskProjectListModel (roles projectId, name, projectColor).
    property var projects: null
    property string selectedId
    signal changed(string projectId)

    spacing: 8

    component Chip: AbstractButton {
        id: chip

        property bool selected
        property color dot
        property bool inbox
        readonly property var tones: Theme.projectPalette(dot, Theme.dark)

        implicitHeight: content.implicitHeight + 16
        implicitWidth: content.implicitWidth + 20
        hoverEnabled: true
        Accessible.name: text
        Accessible.role: Accessible.RadioButton
        Accessible.checked: selected

        background: Rectangle {
            radius: 10
            color: chip.selected ? (chip.inbox ? Theme.palette.fill : chip.tones.tint)
                                 : (chip.hovered ? Theme.palette.fillSubtle : Theme.palette.surface)
            border.width: 1
            border.color: chip.selected ? (chip.inbox ? Theme.palette.fillStrong : chip.tones.base) : Theme.palette.border

            Behavior on color {
                ColorAnimation {
                    duration: 120
                }
            }
        }

        contentItem: Item {
            Row {
                id: content

                anchors.centerIn: parent
                spacing: chip.inbox ? 6 : 8

                IconLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: chip.inbox
                    glyph: Icons.inbox
                    size: 13
                    color: chip.selected ? Theme.palette.textPrimary : Theme.palette.textSecondary
                }

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !chip.inbox
                    width: 9
                    height: 9
                    radius: 3
                    color: chip.dot
                }

                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.text
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.body
                    font.weight: chip.selected ? Font.Bold : Font.Medium
                    color: chip.selected ? (chip.inbox ? Theme.palette.textPrimary : chip.tones.ink)
                                         : Theme.palette.textSecondary
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, 200)
                }
            }
        }
    }

    Chip {
        objectName: "note-project-chip-inbox"
        inbox: true
        text: "Inbox"
        selected: selector.selectedId === ""
        dot: Theme.palette.textMuted
        onClicked: selector.changed("")
    }

    Repeater {
        model: selector.projects

        Chip {
            required property string projectId
            required property string name
            required property string projectColor

            objectName: "note-project-chip-" + projectId
            text: name
            selected: projectId === selector.selectedId
            dot: Theme.hexColor(projectColor, Theme.palette.textMuted)
            onClicked: selector.changed(projectId)
        }
    }
}
