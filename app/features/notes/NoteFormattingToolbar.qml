import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Notes
// Between the title and the body: the text style, bold and italic; the lists; the link and the inserts;
// undo and redo.
Flow {
    id: toolbar

    required property NoteEditorScreenModel editor
    readonly property NoteEditorController body: editor.body

    // An action is done: the page gives the body its focus back, so typing goes on at the caret.
    signal done()

    spacing: 4

    component ToolbarButton: ToolButton {
        id: button

        property string glyph
        property string tip

        implicitWidth: 32
        implicitHeight: 32
        padding: 6
        // A click leaves the focus in the body.
        focusPolicy: Qt.NoFocus
        enabled: toolbar.body !== null
        Component.onCompleted: clicked.connect(toolbar.done)
        ToolTip.visible: hovered && tip !== ""
        ToolTip.text: tip
        ToolTip.delay: 500
        contentItem: IconLabel {
            glyph: button.glyph
            size: 18
            color: button.checked ? Theme.accentInk : Theme.palette.textPrimary
            opacity: button.enabled ? 1 : 0.4
        }
        background: Rectangle {
            radius: 8
            color: button.checked ? Theme.palette.accentSoft : button.hovered ? Theme.palette.fill : "transparent"
        }
    }

    component Divider: Item {
        implicitWidth: 9
        implicitHeight: 32

        Rectangle {
            anchors.centerIn: parent
            width: 1
            height: 20
            color: Theme.palette.hairline
        }
    }

    Row {
        Button {
            id: styleButton

            objectName: "note-style-selector"
            flat: true
            focusPolicy: Qt.NoFocus
            leftPadding: 8
            rightPadding: 8
            implicitHeight: 32
            onClicked: styleMenu.visible ? styleMenu.close() : styleMenu.open()

            contentItem: Row {
                spacing: 2

                // As wide as the widest style, so the buttons after it stay put when the style changes.
                Label {
                    id: styleLabel

                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(implicitWidth, widestStyle.advanceWidth)
                    text: toolbar.editor.styleLabel
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.body
                    font.weight: Font.DemiBold
                    color: Theme.palette.textPrimary

                    TextMetrics {
                        id: widestStyle

                        font: styleLabel.font
                        text: "Heading 4"
                    }
                }

                IconLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: Icons.dropDown
                    size: 20
                    color: Theme.palette.textPrimary
                }
            }

            AppMenu {
                id: styleMenu

                y: styleButton.height
                // At once, so keys typed while the menu fades out reach the body; again once it has closed,
                // since closing hands the focus back to the window.
                onAboutToHide: toolbar.done()
                onClosed: toolbar.done()

                AppMenuItem {
                    objectName: "note-style-0"
                    text: "Normal"
                    onTriggered: toolbar.body.setHeader(0)
                }

                AppMenuItem {
                    objectName: "note-style-1"
                    text: "Heading 1"
                    onTriggered: toolbar.body.setHeader(1)
                }

                AppMenuItem {
                    objectName: "note-style-2"
                    text: "Heading 2"
                    onTriggered: toolbar.body.setHeader(2)
                }

                AppMenuItem {
                    objectName: "note-style-3"
                    text: "Heading 3"
                    onTriggered: toolbar.body.setHeader(3)
                }

                AppMenuItem {
                    objectName: "note-style-4"
                    text: "Heading 4"
                    onTriggered: toolbar.body.setHeader(4)
                }

                MenuSeparator {}

                MenuItem {
                    objectName: "note-style-code"
                    text: "Code"
                    font.family: Theme.monoFamily
                    checkable: true
                    checked: toolbar.body !== null && toolbar.body.code
                    onTriggered: toolbar.body.toggleCode()
                }
            }
        }

        ToolbarButton {
            objectName: "note-format-bold"
            glyph: NotesIcons.formatBold
            tip: "Bold"
            checked: toolbar.body !== null && toolbar.body.bold
            onClicked: toolbar.body.toggleBold()
        }

        ToolbarButton {
            objectName: "note-format-italic"
            glyph: NotesIcons.formatItalic
            tip: "Italic"
            checked: toolbar.body !== null && toolbar.body.italic
            onClicked: toolbar.body.toggleItalic()
        }
    }

    Row {
        Divider {}

        ToolbarButton {
            objectName: "note-list-bullet"
            glyph: NotesIcons.bulletList
            tip: "Bulleted list"
            checked: toolbar.body !== null && toolbar.body.listKind === "bullet"
            onClicked: toolbar.body.toggleList("bullet")
        }

        ToolbarButton {
            objectName: "note-list-ordered"
            glyph: NotesIcons.numberedList
            tip: "Numbered list"
            checked: toolbar.body !== null && toolbar.body.listKind === "ordered"
            onClicked: toolbar.body.toggleList("ordered")
        }

        ToolbarButton {
            objectName: "note-list-check"
            glyph: NotesIcons.checklist
            tip: "Checklist"
            checked: toolbar.body !== null && (toolbar.body.listKind === "checked" || toolbar.body.listKind === "unchecked")
            onClicked: toolbar.body.toggleList("unchecked")
        }
    }

    Row {
        Divider {}

        ToolbarButton {
            id: linkButton

            objectName: "note-format-link"
            glyph: Icons.link
            tip: checked ? "Remove link" : "Link"
            checked: toolbar.body !== null && toolbar.body.link !== ""
            onClicked: {
                if (checked)
                    toolbar.body.setLink("")
                else
                    linkPopup.open()
            }

            Popup {
                id: linkPopup

                y: linkButton.height + 4
                onClosed: toolbar.done()
                width: 280
                padding: 8
                focus: true
                onOpened: {
                    linkField.clear()
                    linkField.forceActiveFocus()
                }
                background: Rectangle {
                    radius: 10
                    color: Theme.palette.surface
                    border.width: 1
                    border.color: Theme.palette.border
                }

                TextField {
                    id: linkField

                    objectName: "note-link-field"
                    width: parent.width
                    placeholderText: "https://…"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.body
                    onAccepted: {
                        if (text.trim() !== "")
                            toolbar.body.setLink(text.trim())
                        linkPopup.close()
                    }
                }
            }
        }

        ToolbarButton {
            objectName: "note-insert-image"
            glyph: Icons.image
            tip: "Insert image"
            onClicked: toolbar.editor.insertImage()
        }

        ToolbarButton {
            objectName: "note-insert-date"
            glyph: Icons.calendarToday
            tip: "Insert date"
            onClicked: toolbar.editor.insertDate()
        }

        ToolbarButton {
            objectName: "note-insert-table"
            glyph: Icons.table
            tip: "Insert table"
            onClicked: toolbar.editor.insertTable()
        }

        ToolbarButton {
            objectName: "note-insert-code"
            glyph: Icons.code
            tip: "Insert code block"
            onClicked: toolbar.editor.insertCode()
        }
    }

    Row {
        Divider {}

        ToolbarButton {
            objectName: "note-undo"
            glyph: NotesIcons.undo
            tip: "Undo"
            enabled: toolbar.body !== null && toolbar.body.canUndo
            onClicked: toolbar.body.undo()
        }

        ToolbarButton {
            objectName: "note-redo"
            glyph: NotesIcons.redo
            tip: "Redo"
            enabled: toolbar.body !== null && toolbar.body.canRedo
            onClicked: toolbar.body.redo()
        }
    }
}
