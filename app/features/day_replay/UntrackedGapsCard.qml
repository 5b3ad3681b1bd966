import QtQuick
// The untracked gaps of the replayed day: its place in the replay's list, drawn empty for now.
Item {
    property date day

    objectName: "untracked-gaps-card"
    implicitHeight: 0
    visible: false
}
