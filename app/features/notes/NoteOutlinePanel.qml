import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Notes
// The headings of the note: a click jumps to one, a chevron folds the deeper headings under it.
Column {
    id: panel

    required property NoteEditorScreenModel editor
    signal jump(int offset)

    objectName: "note-editor-outline"

    Label {
        objectName: "note-outline-empty"
        visible: panel.editor.outlineEntryCount === 0
        bottomPadding: 6
        text: "Headings you add appear here"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.body
        color: Theme.palette.textMuted
    }

    Repeater {
        model: panel.editor.outline

        Item {
            id: row

            required property int entryIndex
            required property int level
            required property string text
            required property string sectionKey
            required property int offset
            required property bool hasChildren
            required property bool collapsed

            objectName: "note-outline-row-" + entryIndex
            width: panel.width
            height: button.implicitHeight + 1

            ItemDelegate {
                id: button

                x: 12 * (row.level - 1)
                width: parent.width - x
                leftPadding: 4
                rightPadding: 4
                topPadding: 5
                bottomPadding: 5
                onClicked: panel.jump(row.offset)

                background: Rectangle {
                    radius: 8
                    color: button.hovered ? Theme.palette.fill : "transparent"
                }

                contentItem: Row {
                    spacing: 4

                    ToolButton {
                        objectName: "note-outline-toggle-" + row.entryIndex
                        visible: row.hasChildren
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: 20
                        implicitHeight: 20
                        padding: 2
                        ToolTip.visible: hovered
                        ToolTip.text: row.collapsed ? "Expand section" : "Collapse section"
                        onClicked: panel.editor.toggleOutlineSection(row.sectionKey)
                        contentItem: IconLabel {
                            glyph: row.collapsed ? Icons.chevronRight : Icons.expandMore
                            size: 16
                            color: Theme.palette.textSecondary
                        }
                        background: Rectangle {
                            radius: 6
                            color: parent.hovered ? Theme.palette.fillStrong : "transparent"
                        }
                    }

                    Item {
                        visible: !row.hasChildren
                        width: 20
                        height: 1
                    }

                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        width: button.availableWidth - 24
                        elide: Text.ElideRight
                        text: row.text !== "" ? row.text : "Untitled section"
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.italic: row.text === ""
                        font.pixelSize: row.level === 1 ? Theme.textSize.bodyLarge : Theme.textSize.body
                        font.weight: row.level === 1 ? Font.Bold : row.level === 2 ? Font.DemiBold : Font.Medium
                        color: row.text === "" ? Theme.palette.textMuted
                                               : row.level <= 2 ? Theme.palette.textPrimary : Theme.palette.textSecondary
                    }
                }
            }
        }
    }
}
