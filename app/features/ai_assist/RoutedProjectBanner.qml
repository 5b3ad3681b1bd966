import QtQuick
import QtQuick.Layouts

// The note that AI Assist picked an entity's project, with Undo and Keep, in the project section of the
// task, note and meeting editors. Nothing records routing decisions yet, so there is never a pending one
// to show: it takes its context and stays empty.
Item {
    // "task", "note" or "meeting".
    property string entityType
    property string entityId
    // Undo: the editor's function that clears its project.
    property var clearProject: null

    objectName: "routed-project-banner"
    visible: false
    implicitHeight: 0
    Layout.fillWidth: true
}
