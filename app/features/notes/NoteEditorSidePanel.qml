import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Notes
// Beside or under the body: the outline, the project, the tags and the note's links.
Column {
    id: panel

    required property NoteEditorScreenModel editor
    signal jump(int offset)

    spacing: 20

    component SectionLabel: Label {
        textFormat: Text.PlainText
        bottomPadding: 8
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.label
        font.weight: Font.Bold
        font.letterSpacing: 0.4
        font.capitalization: Font.AllUppercase
        color: Theme.palette.textMuted
    }

    component GroupLabel: Label {
        textFormat: Text.PlainText
        bottomPadding: 6
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.body
        font.weight: Font.Bold
        color: Theme.palette.textSecondary
    }

    component Placeholder: Label {
        textFormat: Text.PlainText
        bottomPadding: 6
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.body
        color: Theme.palette.textMuted
    }

    component LinkedNoteRow: ItemDelegate {
        id: linkRow

        required property string noteId
        required property string title
        property bool removable: false

        width: panel.width
        leftPadding: 12
        rightPadding: 8
        topPadding: removable ? 3 : 9
        bottomPadding: removable ? 3 : 9
        onClicked: panel.editor.openNote(noteId)

        background: Rectangle {
            radius: 11
            color: linkRow.hovered ? Theme.palette.fillSubtle : Theme.palette.surface
            border.width: 1
            border.color: Theme.palette.border
        }

        contentItem: Row {
            spacing: 10

            IconLabel {
                anchors.verticalCenter: parent.verticalCenter
                glyph: Icons.note
                size: 16
                color: Theme.palette.textSecondary
            }

            Label {
                anchors.verticalCenter: parent.verticalCenter
                width: linkRow.availableWidth - 26 - (remove.visible ? remove.width : 0)
                text: linkRow.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.bodyLarge
                font.weight: Font.Medium
                color: Theme.palette.textPrimary
            }

            ToolButton {
                id: remove

                objectName: "note-link-remove-" + linkRow.noteId
                visible: linkRow.removable
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 27
                implicitHeight: 27
                padding: 6
                ToolTip.visible: hovered
                ToolTip.text: "Remove link"
                onClicked: panel.editor.removeLink(linkRow.noteId)
                contentItem: IconLabel {
                    glyph: Icons.close
                    size: 15
                    color: Theme.palette.textMuted
                }
                background: Rectangle {
                    radius: 8
                    color: parent.hovered ? Theme.palette.fill : "transparent"
                }
            }
        }
    }

    Column {
        width: panel.width

        SectionLabel {
            text: "Outline"
        }

        NoteOutlinePanel {
            width: parent.width
            editor: panel.editor
            onJump: offset => panel.jump(offset)
        }
    }

    Column {
        width: panel.width

        SectionLabel {
            text: "Project"
        }

        FeatureSlot {
            name: "note-editor.side"
            context: ({
                    "entityType": "note",
                    "entityId": panel.editor.noteId,
                    "clearProject": () => panel.editor.selectProject("")
                })
        }

        TaskProjectSelectorLoading {
            visible: panel.editor.projectsStatus === TaskCreationProjectsModel.Loading
        }

        TaskProjectSelectorError {
            width: parent.width
            visible: panel.editor.projectsStatus === TaskCreationProjectsModel.Error
        }

        NoteProjectSelector {
            width: parent.width
            visible: panel.editor.projectsStatus === TaskCreationProjectsModel.Ready
            projects: panel.editor.projects
            selectedId: panel.editor.projectId
            onChanged: id => panel.editor.selectProject(id)
        }
    }

    Column {
        width: panel.width

        SectionLabel {
            text: "Tags"
        }

        NoteTagInput {
            width: parent.width
            editor: panel.editor
        }
    }

    Column {
        width: panel.width

        SectionLabel {
            text: "Linked notes"
        }

        GroupLabel {
            text: "Links to"
        }

        Placeholder {
            objectName: "note-links-empty"
            visible: panel.editor.outboundLinks.count === 0
            text: "No linked notes"
        }

        Column {
            width: parent.width
            spacing: 6
            bottomPadding: panel.editor.outboundLinks.count > 0 ? 6 : 0

            Repeater {
                model: panel.editor.outboundLinks

                LinkedNoteRow {
                    objectName: "note-link-" + noteId
                    removable: true
                }
            }
        }

        Button {
            id: linkButton

            objectName: "note-editor-link-note"
            topPadding: 6
            bottomPadding: 6
            leftPadding: 8
            rightPadding: 8
            implicitHeight: 32
            flat: true
            onClicked: picker.open()

            contentItem: Row {
                spacing: 6

                IconLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: Icons.link
                    size: 16
                    color: Theme.accent
                }

                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Link a note"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.body
                    font.weight: Font.Bold
                    color: Theme.accent
                }
            }
        }

        Item {
            width: 1
            height: 10
        }

        GroupLabel {
            text: "Linked from"
        }

        Placeholder {
            objectName: "note-backlinks-empty"
            visible: panel.editor.backlinks.count === 0
            text: "No notes link here yet"
        }

        Column {
            width: parent.width
            spacing: 6

            Repeater {
                model: panel.editor.backlinks

                LinkedNoteRow {
                    objectName: "note-backlink-" + noteId
                }
            }
        }
    }

    NotePickerDialog {
        id: picker

        excludeIds: panel.editor.linkExcludeIds
        onPicked: (noteId, title) => panel.editor.linkNote(noteId)
    }
}
