import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import Orvel.Theme
import Orvel.Widgets
// The app's file dialog, shown on the root navigator when the desktop offers none: it opens a file, saves
// one or chooses a folder, and closes with the chosen local path (no result when cancelled). A name field
// takes a name in the folder on show, a path from the home folder ("~/…") or an absolute path as typed.
DialogFrame {
    id: dialog

    // "open", "save" or "folder".
    property string mode: "open"
    property string title
    property string suggestedName
    property var nameFilters: []
    property string defaultSuffix
    property string acceptLabel: mode === "save" ? "Save" : (mode === "folder" ? "Choose" : "Open")
    property string startFolder
    property string homeFolder
    property var result

    maxWidth: 640
    topPadding: 20
    bottomPadding: 16

    function finish(path) {
        if (path === "")
            return
        result = path
        close()
    }

    function acceptTyped() {
        finish(chooser.accept(nameField.text))
    }

    // A row picked in the list: a folder is entered, a file taken (or its name put in the field).
    function pick(fileName, isFolder, take) {
        if (isFolder) {
            chooser.folder = chooser.resolve(fileName)
            if (dialog.mode === "folder")
                nameField.text = ""
            return
        }
        nameField.text = fileName
        chooser.edited()
        if (take)
            acceptTyped()
    }

    onOpened: {
        if (startFolder !== "")
            chooser.folder = startFolder
        if (mode === "save" && suggestedName !== "") {
            nameField.text = suggestedName
            const dot = suggestedName.lastIndexOf(".")
            nameField.select(0, dot > 0 ? dot : suggestedName.length)
        }
        nameField.forceActiveFocus()
    }

    FileChooserModel {
        id: chooser

        mode: dialog.mode
        homeFolder: dialog.homeFolder
        nameFilters: dialog.nameFilters
        defaultSuffix: dialog.defaultSuffix
    }

    FolderListModel {
        id: folderList

        folder: chooser.folderUrl
        nameFilters: chooser.globs
        showDirsFirst: true
        showDotAndDotDot: false
        showFiles: dialog.mode !== "folder"
        sortCaseSensitive: false
        caseSensitive: false
    }

    contentItem: ColumnLayout {
        spacing: 12

        Label {
            text: dialog.title !== "" ? dialog.title : (dialog.mode === "save" ? "Save as" : (dialog.mode === "folder" ? "Choose a folder" : "Open a file"))
            textFormat: Text.PlainText
            font: Theme.uiFont(Theme.textSize.sheetTitle, 800)
            color: Theme.palette.textPrimary
            elide: Text.ElideRight
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 6
            Layout.fillWidth: true

            Repeater {
                model: [{ "name": "up", "glyph": Icons.folderUp, "tip": "Enclosing folder" }, { "name": "home", "glyph": Icons.home, "tip": "Home folder" }]

                AbstractButton {
                    id: navButton

                    required property var modelData

                    objectName: "file-chooser-" + modelData.name
                    implicitWidth: 32
                    implicitHeight: 32
                    enabled: modelData.name !== "up" || chooser.canGoUp
                    opacity: enabled ? 1 : 0.4
                    hoverEnabled: true
                    focusPolicy: Qt.NoFocus
                    Accessible.name: modelData.tip
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    ToolTip.text: modelData.tip
                    onClicked: modelData.name === "up" ? chooser.goUp() : chooser.goHome()
                    background: Rectangle {
                        radius: 8
                        color: navButton.hovered ? Theme.palette.fill : Theme.palette.fillSubtle
                    }
                    contentItem: IconLabel {
                        glyph: navButton.modelData.glyph
                        size: 18
                        color: Theme.palette.textSecondary
                    }
                }
            }

            Label {
                objectName: "file-chooser-folder"
                text: chooser.folder
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font: Theme.uiFont(Theme.textSize.body, 600)
                color: Theme.palette.textSecondary
                Layout.fillWidth: true
                Layout.leftMargin: 4
            }
        }

        Rectangle {
            radius: 10
            color: Theme.palette.fillSubtle
            border.width: Theme.hairline
            border.color: Theme.palette.border
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(120, Math.min(300, dialog.parent ? dialog.parent.height - 300 : 300))

            ListView {
                id: list

                objectName: "file-chooser-list"
                anchors.fill: parent
                anchors.margins: 4
                clip: true
                model: folderList
                boundsBehavior: Flickable.StopAtBounds
                keyNavigationEnabled: true
                currentIndex: -1
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AsNeeded
                }
                Keys.onReturnPressed: if (currentItem) dialog.pick(currentItem.fileName, currentItem.fileIsDir, true)
                Keys.onEnterPressed: if (currentItem) dialog.pick(currentItem.fileName, currentItem.fileIsDir, true)

                delegate: ItemDelegate {
                    id: row

                    required property int index
                    required property string fileName
                    required property bool fileIsDir

                    width: ListView.view.width
                    height: 34
                    leftPadding: 10
                    rightPadding: 10
                    focusPolicy: Qt.NoFocus
                    highlighted: ListView.isCurrentItem
                    onClicked: {
                        list.currentIndex = index
                        dialog.pick(fileName, fileIsDir, false)
                    }
                    onDoubleClicked: dialog.pick(fileName, fileIsDir, true)
                    background: Rectangle {
                        radius: 7
                        color: row.highlighted ? Theme.palette.accentSoft : (row.hovered ? Theme.palette.fill : "transparent")
                    }
                    contentItem: RowLayout {
                        spacing: 10

                        IconLabel {
                            glyph: row.fileIsDir ? Icons.folder : Icons.file
                            size: 18
                            color: row.fileIsDir ? Theme.accent : Theme.palette.textMuted
                        }

                        Label {
                            text: row.fileName
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            font: Theme.uiFont(Theme.textSize.body, 500)
                            color: Theme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            Label {
                anchors.centerIn: parent
                visible: folderList.status === FolderListModel.Ready && list.count === 0
                text: dialog.mode === "folder" ? "No folders here" : "Nothing to show here"
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.body, 500)
                color: Theme.palette.textMuted
            }
        }

        RowLayout {
            spacing: 10
            Layout.fillWidth: true

            Label {
                text: dialog.mode === "folder" ? "Folder" : (dialog.mode === "save" ? "Name" : "File")
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.body, 600)
                color: Theme.palette.textSecondary
            }

            TextField {
                id: nameField

                objectName: "file-chooser-name"
                placeholderText: dialog.mode === "folder" ? "The folder on show, or a path" : "A name, or a path"
                font: Theme.uiFont(Theme.textSize.bodyLarge, 500)
                selectByMouse: true
                Layout.fillWidth: true
                onTextEdited: chooser.edited()
                onAccepted: dialog.acceptTyped()
                Keys.onDownPressed: {
                    list.forceActiveFocus()
                    if (list.currentIndex < 0 && list.count > 0)
                        list.currentIndex = 0
                }
            }
        }

        Label {
            objectName: "file-chooser-error"
            visible: chooser.error !== ""
            text: chooser.error
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.uiFont(Theme.textSize.body, 500)
            color: chooser.confirmingReplace ? Theme.palette.textPrimary : Theme.error
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            Label {
                visible: dialog.nameFilters.length > 0
                text: dialog.nameFilters.length > 0 ? dialog.nameFilters[0] : ""
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.caption, 500)
                color: Theme.palette.textMuted
                elide: Text.ElideRight
                Layout.fillWidth: true
            }

            Item {
                visible: dialog.nameFilters.length === 0
                Layout.fillWidth: true
            }

            DialogButton {
                objectName: "file-chooser-cancel"
                text: "Cancel"
                onClicked: dialog.close()
            }

            DialogButton {
                objectName: "file-chooser-accept"
                text: chooser.confirmingReplace ? "Replace" : dialog.acceptLabel
                filled: true
                onClicked: dialog.acceptTyped()
            }
        }
    }
}
