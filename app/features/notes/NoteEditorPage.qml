import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Notes
// One note: the app bar with export, archive and delete; the title, the toolbar and the body; the side
// panel beside the body when there is room, under it otherwise.
Rectangle {
    id: page

    required property string noteId
    readonly property bool wide: width >= 720
    readonly property color projectTone: Theme.hexColor(editor.projectColor, Theme.palette.textMuted)

    color: editor.hasProject ? Qt.tint(Theme.palette.paper, Qt.rgba(projectTone.r, projectTone.g, projectTone.b, 0.06))
                             : Theme.palette.paper
    NotePaperColor.color: color

    component BarButton: ToolButton {
        id: barButton

        property string glyph
        property string tip

        implicitWidth: 40
        implicitHeight: 40
        ToolTip.visible: hovered
        ToolTip.text: tip
        contentItem: IconLabel {
            glyph: barButton.glyph
            size: 20
            color: Theme.palette.textSecondary
            opacity: barButton.enabled ? 1 : 0.4
        }
    }

    NoteEditorScreenModel {
        id: editor

        noteId: page.noteId
        body: bodyEditor.controller
        messenger: snackBars
    }

    SnackBarMessenger {
        id: snackBars
    }

    function jumpTo(offset) {
        const caret = bodyEditor.controller.caretRectAt(offset)
        const top = bodyColumn.y + bodyEditor.y + bodyEditor.topPadding + caret.y - 12
        jump.to = Math.max(0, Math.min(top, scroll.contentHeight - scroll.height))
        jump.restart()
    }

    // Drops from other apps land on the body only where it shows in the window.
    function placeDropRegion() {
        const region = editor.dropRegion
        if (!region)
            return
        if (editor.loading || !bodyEditor.visible) {
            region.clearWindowRect()
            return
        }
        const top = Math.max(bodyEditor.mapToItem(null, 0, 0).y, scroll.mapToItem(null, 0, 0).y)
        const bottom = Math.min(bodyEditor.mapToItem(null, 0, bodyEditor.height).y, scroll.mapToItem(null, 0, scroll.height).y)
        const left = bodyEditor.mapToItem(null, 0, 0).x
        region.setWindowRect(Qt.rect(left, top, bodyEditor.width, Math.max(0, bottom - top)))
    }

    onWidthChanged: placeDropRegion()
    onHeightChanged: placeDropRegion()

    Connections {
        target: editor

        function onLoadingChanged() {
            page.placeDropRegion()
        }

        function onDropRegionChanged() {
            page.placeDropRegion()
        }

        function onBodyFocusWanted() {
            bodyEditor.forceActiveFocus()
        }
    }

    function revealCaret() {
        if (!bodyEditor.activeFocus)
            return
        const caret = bodyEditor.cursorRectangle
        const top = bodyColumn.y + bodyEditor.y + caret.y - 32
        const bottom = bodyColumn.y + bodyEditor.y + caret.y + caret.height + 32
        if (top < scroll.contentY)
            scroll.contentY = Math.max(0, top)
        else if (bottom > scroll.contentY + scroll.height)
            scroll.contentY = Math.min(bottom - scroll.height, Math.max(0, scroll.contentHeight - scroll.height))
    }

    NumberAnimation {
        id: jump

        target: scroll
        property: "contentY"
        duration: 220
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The app bar.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 52
            color: Theme.palette.surface

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 0.5
                color: Theme.palette.hairline
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                spacing: 2

                BarButton {
                    objectName: "note-editor-back"
                    glyph: NotesIcons.arrowBack
                    tip: "Back to notes"
                    onClicked: editor.backToNotes()
                }

                Item {
                    Layout.fillWidth: true
                }

                BarButton {
                    id: exportButton

                    objectName: "note-editor-export"
                    glyph: NotesIcons.exportFile
                    tip: "Export note"
                    padding: 8
                    enabled: !editor.loading && !editor.exporting
                    onClicked: exportMenu.open()

                    AppMenu {
                        id: exportMenu

                        y: exportButton.height

                        AppMenuItem {
                            objectName: "note-editor-export-markdown"
                            text: "Export Markdown"
                            onTriggered: editor.exportNote("markdown")
                        }
                        AppMenuItem {
                            objectName: "note-editor-export-html"
                            text: "Export HTML"
                            onTriggered: editor.exportNote("html")
                        }
                        AppMenuItem {
                            objectName: "note-editor-export-pdf"
                            text: "Export PDF"
                            onTriggered: editor.exportNote("pdf")
                        }
                        MenuSeparator {}
                        AppMenuItem {
                            objectName: "note-editor-export-linked"
                            text: "Export linked notes…"
                            onTriggered: editor.exportLinkedNotes()
                        }
                    }
                }

                BarButton {
                    objectName: "note-editor-archive"
                    glyph: editor.archived ? NotesIcons.unarchive : NotesIcons.archive
                    tip: editor.archived ? "Unarchive note" : "Archive note"
                    enabled: !editor.loading
                    onClicked: editor.toggleArchive()
                }

                BarButton {
                    objectName: "note-editor-delete"
                    glyph: Icons.remove
                    tip: "Delete note"
                    enabled: !editor.loading
                    onClicked: editor.requestDelete()
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "note-editor-loading"
                anchors.centerIn: parent
                visible: editor.loading
                running: visible
            }

            RowLayout {
                anchors.fill: parent
                spacing: 0
                visible: !editor.loading

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 0

                    // The title, the accent bar and the toolbar.
                    Item {
                        Layout.fillWidth: true
                        implicitHeight: header.implicitHeight + 16

                        ColumnLayout {
                            id: header

                            y: 16
                            x: Math.max(24, (parent.width - width) / 2)
                            width: Math.min(760, parent.width - 48)
                            spacing: 0

                            TextField {
                                id: titleField

                                objectName: "note-editor-title"
                                Layout.fillWidth: true
                                text: editor.title
                                placeholderText: "Untitled note"
                                placeholderTextColor: Theme.palette.textMuted
                                color: Theme.palette.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.textSize.displayLarge
                                font.weight: Font.ExtraBold
                                font.letterSpacing: -0.3
                                leftPadding: 0
                                rightPadding: 0
                                topPadding: 6
                                bottomPadding: 8
                                background: null
                                onTextEdited: editor.title = text
                                onActiveFocusChanged: {
                                    if (!activeFocus && !bodyEditor.activeFocus)
                                        editor.fieldsLostFocus()
                                }
                            }

                            Rectangle {
                                objectName: "note-editor-accent-bar"
                                Layout.topMargin: 2
                                Layout.bottomMargin: 16
                                implicitWidth: 36
                                implicitHeight: 3
                                radius: 1.5
                                color: editor.hasProject ? page.projectTone : Theme.planner
                            }

                            NoteFormattingToolbar {
                                Layout.fillWidth: true
                                editor: editor
                                onDone: bodyEditor.forceActiveFocus()
                            }

                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: 0.5
                                color: Theme.palette.hairline
                            }
                        }
                    }

                    Flickable {
                        id: scroll

                        objectName: "note-editor-scroll"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        contentWidth: width
                        contentHeight: bodyColumn.height + 40
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar {}
                        onContentYChanged: page.placeDropRegion()

                        // Below the last line: a click there puts the caret at the end of the note.
                        MouseArea {
                            objectName: "note-editor-below-body"
                            x: bodyColumn.x
                            y: bodyEditor.height
                            width: bodyColumn.width
                            height: page.wide ? Math.max(0, Math.max(scroll.height, scroll.contentHeight) - y) : 24
                            cursorShape: Qt.IBeamCursor
                            onClicked: {
                                bodyEditor.forceActiveFocus()
                                bodyEditor.cursorPosition = bodyEditor.length
                            }
                        }

                        Column {
                            id: bodyColumn

                            x: Math.max(24, (scroll.width - width) / 2)
                            width: Math.min(760, scroll.width - 48)

                            NoteBodyEditor {
                                id: bodyEditor

                                objectName: "note-editor-body"
                                width: parent.width
                                height: Math.max(180, controller.documentHeight + topPadding + bottomPadding)
                                inputMethodHints: Qt.ImhNone
                                onCursorRectangleChanged: page.revealCaret()
                                onHeightChanged: page.placeDropRegion()
                                onActiveFocusChanged: {
                                    if (activeFocus)
                                        page.revealCaret()
                                    else if (!titleField.activeFocus)
                                        editor.fieldsLostFocus()
                                }
                                onLinkActivated: link => editor.launchLink(link)

                                TapHandler {
                                    acceptedModifiers: Qt.ControlModifier
                                    onTapped: (point, button) => editor.launchLink(bodyEditor.controller.linkAt(point.position))
                                }
                            }

                            Item {
                                width: 1
                                height: 24
                                visible: !page.wide
                            }

                            NoteEditorSidePanel {
                                width: parent.width
                                visible: !page.wide
                                editor: editor
                                onJump: offset => page.jumpTo(offset)
                            }
                        }
                    }
                }

                Rectangle {
                    visible: page.wide
                    Layout.fillHeight: true
                    implicitWidth: 0.5
                    color: Theme.palette.hairline
                }

                Rectangle {
                    visible: page.wide
                    Layout.fillHeight: true
                    implicitWidth: 280
                    color: Theme.palette.surface

                    Flickable {
                        objectName: "note-editor-side-panel"
                        anchors.fill: parent
                        clip: true
                        contentHeight: sidePanel.height + 20 + 40
                        boundsBehavior: Flickable.StopAtBounds

                        NoteEditorSidePanel {
                            id: sidePanel

                            x: 20
                            y: 20
                            width: 240
                            editor: editor
                            onJump: offset => page.jumpTo(offset)
                        }
                    }
                }
            }
        }
    }

    // Over the body where it shows, fixed in the scrolling view.
    NoteDropOverlay {
        objectName: "note-editor-drop-overlay"
        parent: scroll
        x: bodyColumn.x
        width: bodyColumn.width
        height: scroll.height
        z: 2
        hovering: editor.dropRegion ? editor.dropRegion.hovering : false
    }

    SnackBarHost {
        messenger: snackBars
    }
}
