import QtQuick
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// The desktop sidebar: 212 px expanded, 60 px collapsed. The width animates while the content stays laid
// out at the width it is heading to, clipped, so nothing reflows on the way.
Rectangle {
    id: sidebar

    required property AdaptiveShellModel shell
    readonly property bool collapsed: shell.sidebarCollapsed
    // Only a sidebar already on screen animates: the first layout, and the return from the phone form,
    // take their width at once.
    property bool settled: false

    objectName: "shell-sidebar"
    width: collapsed ? 60 : 212
    clip: true
    gradient: Gradient {
        GradientStop {
            position: 0
            color: Theme.palette.sidebarGradientTop
        }
        GradientStop {
            position: 1
            color: Theme.palette.sidebarGradientBottom
        }
    }

    onVisibleChanged: settle()
    Component.onCompleted: settle()

    function settle() {
        settled = false
        Qt.callLater(() => settled = visible)
    }

    Behavior on width {
        enabled: sidebar.settled

        NumberAnimation {
            duration: 180
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1.0, 1.0]
        }
    }

    SidebarExpanded {
        visible: !sidebar.collapsed
        width: 212
        height: sidebar.height
        shell: sidebar.shell
    }

    SidebarRail {
        visible: sidebar.collapsed
        width: 60
        height: sidebar.height
        shell: sidebar.shell
    }

    // A hairline on the right edge only.
    Rectangle {
        anchors.right: parent.right
        width: Theme.hairline
        height: parent.height
        color: Theme.palette.hairline
    }
}
