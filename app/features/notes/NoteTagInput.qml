import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Notes
// The note's tags as chips, and a field that suggests known tags and adds new ones.
Flow {
    id: input

    required property NoteEditorScreenModel editor

    spacing: 8

    Repeater {
        model: input.editor.tags

        Rectangle {
            id: chip

            required property string tagId
            required property string name
            required property string tagColor
            readonly property var tones: Theme.projectPalette(Theme.hexColor(tagColor, Theme.monoColor), Theme.dark)

            objectName: "note-tag-chip-" + tagId
            height: Math.max(field.implicitHeight, chipRow.implicitHeight + 6)
            width: chipRow.implicitWidth + 13
            radius: height / 2
            color: tones.tint

            Row {
                id: chipRow

                x: 9
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.name
                    textFormat: Text.PlainText
                    width: Math.min(implicitWidth, 160)
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.label
                    font.weight: Font.Bold
                    color: chip.tones.ink
                }

                ToolButton {
                    objectName: "note-tag-remove-" + chip.tagId
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 17
                    implicitHeight: 17
                    padding: 3
                    ToolTip.visible: hovered
                    ToolTip.text: "Remove tag"
                    onClicked: input.editor.removeTag(chip.tagId)
                    contentItem: IconLabel {
                        glyph: Icons.close
                        size: 11
                        color: chip.tones.ink
                    }
                    background: Rectangle {
                        radius: width / 2
                        color: parent.hovered ? Theme.palette.hoverOverlay : "transparent"
                    }
                }
            }
        }
    }

    TextField {
        id: field

        property var suggestions: []

        objectName: "note-tag-field"
        width: 180
        placeholderText: "Add tag…"
        placeholderTextColor: Theme.palette.textMuted
        color: Theme.palette.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.body
        leftPadding: 10
        rightPadding: 10
        topPadding: 8
        bottomPadding: 8
        background: Rectangle {
            radius: 10
            color: Theme.palette.surface
            border.width: 1
            border.color: Theme.palette.border
        }
        onTextEdited: {
            suggestions = input.editor.tagSuggestions(text)
            if (suggestions.length > 0)
                suggestionList.open()
            else
                suggestionList.close()
        }
        onAccepted: input.editor.submitTag(text)

        Connections {
            target: input.editor

            function onTagFieldCleared() {
                field.clear()
                field.suggestions = []
                suggestionList.close()
            }
        }

        Popup {
            id: suggestionList

            y: field.height + 4
            width: field.width
            height: Math.min(200, list.contentHeight + 8)
            padding: 4
            background: Rectangle {
                radius: 10
                color: Theme.palette.surface
                border.width: 1
                border.color: Theme.palette.border
            }

            ListView {
                id: list

                anchors.fill: parent
                clip: true
                model: field.suggestions

                delegate: ItemDelegate {
                    required property var modelData

                    objectName: "note-tag-suggestion-" + modelData.tagId
                    width: list.width
                    text: modelData.name
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.body
                    onClicked: input.editor.addTag(modelData.tagId)
                }
            }
        }
    }
}
