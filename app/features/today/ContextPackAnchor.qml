import QtQuick
// Where a context-pack button inside it anchors its flyout; shows its children as they are.
Item {
    objectName: "context-pack-anchor"
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
}
