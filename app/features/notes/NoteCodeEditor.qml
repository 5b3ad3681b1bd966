import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Notes

// Edits a code block: its language and its code, highlighted as it is typed. Closes with the edited
// block's JSON text on "Done"; "Cancel" and dismissing leave the block as it was.
DialogFrame {
    id: dialog

    property var blockData
    property var result

    maxWidth: 560 + leftPadding + rightPadding

    NoteCodeEditorModel {
        id: editor

        blockData: dialog.blockData
    }

    NoteCodeHighlighting {
        id: highlighting

        document: field.textDocument
        language: editor.language
        dark: Theme.dark
        // Highlighting again on every key would hold typing up in a long block.
        delay: 150
    }

    onOpened: field.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Label {
                objectName: "note-code-editor-title"
                Layout.fillWidth: true
                text: "Code"
                font: Theme.uiFont(Theme.textSize.titleLarge, 800)
                color: Theme.palette.textPrimary
            }

            AbstractButton {
                id: languageButton

                objectName: "note-code-editor-language"
                leftPadding: 8
                rightPadding: 8
                topPadding: 5
                bottomPadding: 5
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: "Select language"
                ToolTip.delay: 500
                Accessible.role: Accessible.ComboBox
                Accessible.name: "Select language"
                onClicked: languageMenu.open()

                background: Rectangle {
                    radius: 8
                    color: languageButton.down ? Theme.palette.fill : (languageButton.hovered ? Theme.palette.fillSubtle : "transparent")
                    border.width: languageButton.visualFocus ? 2 : 0
                    border.color: Theme.accent
                }

                contentItem: Row {
                    spacing: 2

                    Label {
                        objectName: "note-code-editor-language-label"
                        text: editor.languageLabel
                        textFormat: Text.PlainText
                        font: Theme.uiFont(Theme.textSize.caption, 700)
                        color: Theme.palette.textPrimary
                        anchors.verticalCenter: parent.verticalCenter
                    }

                    IconLabel {
                        glyph: Icons.dropDown
                        size: 18
                        color: Theme.palette.textSecondary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }

                AppMenu {
                    id: languageMenu

                    objectName: "note-code-editor-language-menu"
                    y: languageButton.height
                    height: Math.min(implicitHeight, dialog.parent ? dialog.parent.height - 80 : implicitHeight)

                    Instantiator {
                        model: editor.languageLabels

                        delegate: AppMenuItem {
                            required property string modelData
                            required property int index

                            objectName: "note-code-language-" + editor.languageIds[index]
                            text: modelData
                            height: 36
                            font: Theme.uiFont(Theme.textSize.body, editor.languageIds[index] === editor.language ? 700 : 500)
                            onTriggered: editor.language = editor.languageIds[index]
                        }

                        onObjectAdded: (index, object) => languageMenu.insertItem(index, object)
                        onObjectRemoved: (index, object) => languageMenu.removeItem(object)
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Math.max(120, Math.min(360, field.implicitHeight + 24))
            radius: 8
            color: highlighting.background
            border.width: 1
            border.color: Theme.palette.border

            ScrollView {
                id: scroller

                anchors.fill: parent
                anchors.margins: 12
                clip: true
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                TextArea {
                    id: field

                    objectName: "note-code-editor-field"
                    text: editor.initialCode
                    textFormat: TextEdit.PlainText
                    placeholderText: "Code…"
                    placeholderTextColor: Qt.rgba(highlighting.textColor.r, highlighting.textColor.g, highlighting.textColor.b, 0.4)
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    padding: 0
                    font.family: Theme.monoFamily
                    font.pixelSize: Theme.textSize.body
                    color: highlighting.textColor
                    selectionColor: Theme.palette.accentBorder
                    selectedTextColor: highlighting.textColor
                    background: null
                    cursorDelegate: Rectangle {
                        width: 2
                        color: Theme.accent
                        visible: field.cursorVisible
                    }
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            DialogButton {
                objectName: "note-code-editor-cancel"
                text: "Cancel"
                onClicked: dialog.close()
            }

            DialogButton {
                objectName: "note-code-editor-done"
                text: "Done"
                filled: true
                onClicked: {
                    dialog.result = editor.result(field.text)
                    dialog.close()
                }
            }
        }
    }
}
