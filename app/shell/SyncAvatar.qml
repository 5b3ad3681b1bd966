import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// The avatar in the sidebar's footer: a ring turns around it while calendars sync or a backup runs, and a
// badge marks a failed calendar sync. Its label (the profile name or what is going on) is the tooltip.
Item {
    id: avatar

    required property AdaptiveShellModel shell

    objectName: "sidebar-sync-avatar"
    implicitWidth: 36
    implicitHeight: 36
    Accessible.role: Accessible.Graphic
    Accessible.name: shell.syncLabel

    HoverHandler {
        id: hover
    }

    ToolTip.visible: hover.hovered
    ToolTip.delay: 400
    ToolTip.text: shell.syncLabel

    Rectangle {
        anchors.centerIn: parent
        width: 28
        height: 28
        radius: 14
        color: Theme.palette.accentSoft

        // The image is round itself, so covering the circle needs no mask.
        Image {
            anchors.fill: parent
            source: Theme.assetImage("avatar.png")
            // Tiny, and kept out of the process-wide cache, whose textures outlive the window they were made for.
            cache: false
            sourceSize: Qt.size(56, 56)
            fillMode: Image.PreserveAspectCrop
            smooth: true
        }
    }

    Shape {
        id: ring

        objectName: "sync-avatar-ring"
        anchors.centerIn: parent
        width: 34
        height: 34
        visible: avatar.shell.syncBusy

        ShapePath {
            strokeColor: Theme.accent
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: 17
                centerY: 17
                radiusX: 16
                radiusY: 16
                startAngle: -90
                sweepAngle: 270
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: ring.visible
        }
    }

    Rectangle {
        objectName: "sync-avatar-failure-badge"
        visible: avatar.shell.syncFailed
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: 16
        height: 16
        radius: 8
        color: Theme.palette.surface
        border.width: Theme.hairline
        border.color: Theme.palette.hairline

        IconLabel {
            anchors.centerIn: parent
            glyph: Icons.syncProblem
            size: 12
            color: Theme.error
        }
    }
}
