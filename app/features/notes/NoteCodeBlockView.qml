import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Notes

// A code block in the note body: the language, copy, line numbers and edit in its header, the highlighted
// code below. A tap anywhere on it opens the code editor.
Item {
    id: view

    property NoteEditorController controller
    property int offset: -1
    property var embedData

    readonly property NoteCodeBlockModel block: NoteCodeBlockModel {
        controller: view.controller
        offset: view.offset
        embedData: view.embedData
    }
    readonly property color ink: highlighting.textColor

    implicitHeight: box.implicitHeight + 16

    component HeaderButton: ToolButton {
        id: headerButton

        property string glyph
        property string tip
        property color tone: Qt.rgba(view.ink.r, view.ink.g, view.ink.b, 0.75)

        implicitWidth: 28
        implicitHeight: 28
        padding: 6
        focusPolicy: Qt.NoFocus
        ToolTip.visible: hovered
        ToolTip.text: tip
        ToolTip.delay: 500
        Accessible.name: tip
        contentItem: IconLabel {
            glyph: headerButton.glyph
            size: 16
            color: headerButton.tone
        }
    }

    Rectangle {
        id: box

        objectName: "note-code-block"
        y: 8
        width: parent.width
        implicitHeight: column.implicitHeight + 2
        radius: 8
        color: highlighting.background
        border.width: 1
        border.color: Theme.palette.border
        clip: true

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: view.block.edit()
        }

        ColumnLayout {
            id: column

            x: 1
            y: 1
            width: parent.width - 2
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 11
                Layout.topMargin: 1
                Layout.rightMargin: 3
                Layout.bottomMargin: 2
                spacing: 0

                Label {
                    objectName: "note-code-language"
                    Layout.fillWidth: true
                    text: view.block.languageLabel
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.uiFont(Theme.textSize.caption, 700)
                    color: Qt.rgba(view.ink.r, view.ink.g, view.ink.b, 0.75)
                }

                HeaderButton {
                    objectName: "note-code-copy"
                    glyph: Icons.copy
                    tip: "Copy code"
                    onClicked: view.block.copyCode()
                }

                HeaderButton {
                    objectName: "note-code-line-numbers"
                    glyph: NotesIcons.numberedList
                    tip: view.block.lineNumbersTip
                    tone: view.block.lineNumbers ? Theme.accent : Qt.rgba(view.ink.r, view.ink.g, view.ink.b, 0.75)
                    onClicked: view.block.toggleLineNumbers()
                }

                HeaderButton {
                    objectName: "note-code-edit"
                    glyph: Icons.edit
                    tip: "Edit code"
                    onClicked: view.block.edit()
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.palette.border
            }

            Label {
                objectName: "note-code-empty"
                visible: view.block.empty
                Layout.leftMargin: 12
                Layout.topMargin: 10
                Layout.rightMargin: 12
                Layout.bottomMargin: 12
                text: "Empty code block — tap to edit"
                font.family: Theme.monoFamily
                font.pixelSize: Theme.textSize.body
                font.italic: true
                color: Qt.rgba(view.ink.r, view.ink.g, view.ink.b, 0.4)
            }

            Item {
                visible: !view.block.empty
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.topMargin: 10
                Layout.rightMargin: 12
                Layout.bottomMargin: 12
                implicitHeight: codeRow.implicitHeight

                RowLayout {
                    id: codeRow

                    width: parent.width
                    spacing: 14

                    // A text edit like the code's, so each number sits on its line.
                    TextEdit {
                        objectName: "note-code-gutter"
                        visible: view.block.lineNumbers
                        Layout.alignment: Qt.AlignTop
                        text: view.block.gutter
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        enabled: false
                        horizontalAlignment: TextEdit.AlignRight
                        font.family: Theme.monoFamily
                        font.pixelSize: Theme.textSize.body
                        color: Qt.rgba(view.ink.r, view.ink.g, view.ink.b, 0.4)
                    }

                    Flickable {
                        id: codeScroll

                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        implicitHeight: code.implicitHeight + (contentWidth > width ? 10 : 0)
                        contentWidth: code.implicitWidth
                        contentHeight: code.implicitHeight
                        flickableDirection: Flickable.HorizontalFlick
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        interactive: false
                        ScrollBar.horizontal: ScrollBar {
                            policy: ScrollBar.AsNeeded
                        }

                        TextEdit {
                            id: code

                            objectName: "note-code-text"
                            text: view.block.code
                            textFormat: TextEdit.PlainText
                            readOnly: true
                            enabled: false
                            wrapMode: TextEdit.NoWrap
                            font.family: Theme.monoFamily
                            font.pixelSize: Theme.textSize.body
                            color: view.ink
                        }
                    }
                }

                // Over the code but not its scroll bar: a tap edits the block.
                MouseArea {
                    anchors.fill: parent
                    anchors.bottomMargin: codeScroll.contentWidth > codeScroll.width ? 10 : 0
                    cursorShape: Qt.PointingHandCursor
                    onClicked: view.block.edit()
                }
            }
        }
    }

    NoteCodeHighlighting {
        id: highlighting

        document: code.textDocument
        language: view.block.language
        dark: Theme.dark
    }
}
