import QtQuick
// Wraps the Today side panel so that the context-pack flyout of a button inside it hangs beside the
// side panel, not under the small button. It lays nothing out: its children place themselves.
Item {
    readonly property bool isContextPackAnchor: true

    objectName: "context-pack-anchor"
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
}
