import QtQuick

// The note that AI Assist picked an entity's project, with Undo and Keep. Nothing records routing
// decisions yet, so there is never a pending one to show: it takes its inputs and stays empty.
Item {
    // "task", "note" or "meeting".
    property string entityType
    property string entityId
    // The user undid the routing: the caller clears its project.
    signal undone()

    visible: false
    implicitHeight: 0
}
