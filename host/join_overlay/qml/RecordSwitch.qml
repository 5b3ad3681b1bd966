import QtQuick
import OrvelHost.JoinOverlay

// "Record" beside a switch; "Recording" while it is on.
Item {
    id: control

    property bool checked: false
    required property joinOverlayPalette colors
    readonly property string label: checked ? "Recording" : "Record"

    signal toggled(bool on)

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    width: implicitWidth
    height: implicitHeight

    Row {
        id: row

        spacing: 8

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.label
            font.pixelSize: 13
            font.weight: Font.Medium
            color: control.colors.subtitle
        }

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 38
            height: 22
            radius: 11
            color: control.checked ? control.colors.joinBackground : control.colors.skipBackground
            border.width: 1
            border.color: control.colors.cardBorder

            Rectangle {
                x: control.checked ? parent.width - width - 2 : 2
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                radius: 9
                color: "white"

                Behavior on x {
                    NumberAnimation { duration: 120 }
                }
            }
        }
    }

    TapHandler {
        onTapped: control.toggled(!control.checked)
    }
}
