import QtQuick
import QtQuick.Layouts

// Shows the slot's context, so a test sees it arrive.
Rectangle {
    property string day

    objectName: "fixture-today-card"
    implicitHeight: 48
    color: "#E8F0F4"
    Layout.fillWidth: true
}
