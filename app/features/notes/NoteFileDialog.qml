import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
// A file or folder dialog opened through the root navigator: it closes with the chosen local path, or
// without a result when cancelled. The popup itself draws nothing.
Popup {
    id: wrapper

    // "open", "save" or "folder".
    property string mode: "open"
    property string suggestedName
    property var nameFilters: []
    property string defaultSuffix
    property string acceptLabel
    // Where a save starts (the documents folder, given by the opener).
    property url documentsFolder
    property var result

    width: 0
    height: 0
    padding: 0
    background: null
    closePolicy: Popup.NoAutoClose

    function finish(url) {
        const text = url.toString()
        result = text.startsWith("file://") ? decodeURIComponent(text.substring(7)) : text
        close()
    }

    onOpened: {
        if (mode === "folder") {
            folderDialog.open()
            return
        }
        if (mode === "save" && suggestedName !== "")
            fileDialog.selectedFile = documentsFolder + "/" + encodeURIComponent(suggestedName)
        fileDialog.open()
    }

    FileDialog {
        id: fileDialog

        fileMode: wrapper.mode === "save" ? FileDialog.SaveFile : FileDialog.OpenFile
        nameFilters: wrapper.nameFilters
        defaultSuffix: wrapper.defaultSuffix
        currentFolder: wrapper.documentsFolder
        onAccepted: wrapper.finish(selectedFile)
        onRejected: wrapper.close()
    }

    FolderDialog {
        id: folderDialog

        acceptLabel: wrapper.acceptLabel
        onAccepted: wrapper.finish(selectedFolder)
        onRejected: wrapper.close()
    }
}
