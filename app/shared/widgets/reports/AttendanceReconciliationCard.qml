import QtQuick
// The meetings of the week whose attendance still decides whether they count. It stands in empty, taking
// no room, until the card can settle them.
Item {
    property date week

    objectName: "attendance-reconciliation-card"
    visible: false
    implicitWidth: 0
    implicitHeight: 0
}
