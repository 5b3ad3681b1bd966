import QtQuick
import OrvelHost.JoinOverlay

// One screen's overlay: the glowing backdrop, and in the middle the heading, one card per meeting and
// Dismiss. Every screen shows the same model.
Item {
    id: root

    required property JoinOverlayModel overlay
    readonly property joinOverlayPalette colors: overlay.palette

    objectName: "join-overlay"
    anchors.fill: parent

    JoinOverlayBackdrop {
        anchors.fill: parent
        colors: root.colors
    }

    // Many cards on a small screen scroll rather than run off it.
    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.height)
        interactive: column.height > height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column

            width: Math.min(600, root.width)
            x: (root.width - width) / 2
            y: Math.max(0, (root.height - height) / 2)
            padding: 48
            spacing: 18

            ShadowedText {
                objectName: "join-overlay-heading"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, column.width - 2 * column.padding)
                text: root.overlay.heading
                font.pixelSize: 30
                font.weight: Font.Bold
                color: root.colors.heading
                shadowColor: root.colors.textShadow
                horizontalAlignment: Text.AlignHCenter
            }

            Repeater {
                model: root.overlay

                JoinOverlayCard {
                    width: column.width - 2 * column.padding
                    colors: root.colors
                    showRecordSwitch: root.overlay.recordable
                    onJoinClicked: root.overlay.join(key)
                    onSkipClicked: root.overlay.skip(key)
                    onRecordToggled: on => root.overlay.toggleRecording(key, on)
                }
            }

            PlainButton {
                objectName: "join-overlay-dismiss"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Dismiss"
                textColor: root.colors.dismissText
                shadowColor: root.colors.textShadow
                fontWeight: Font.Medium
                horizontalPadding: 22
                verticalPadding: 10
                onClicked: root.overlay.dismiss()
            }
        }
    }
}
