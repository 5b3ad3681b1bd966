import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// Collapses the sidebar to its icon rail, or expands it again.
AbstractButton {
    id: button

    required property AdaptiveShellModel shell
    readonly property string tip: shell.sidebarCollapsed ? "Expand sidebar" : "Collapse sidebar"

    objectName: "sidebar-collapse-button"
    padding: 5
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.name: tip
    ToolTip.visible: hovered
    ToolTip.delay: 400
    ToolTip.text: tip
    onClicked: shell.toggleSidebar()

    background: Rectangle {
        radius: 7
        color: button.pressed ? Theme.palette.border : button.hovered ? Theme.palette.hairline : "transparent"
    }

    contentItem: IconLabel {
        glyph: button.shell.sidebarCollapsed ? Icons.sidebarExpand : Icons.sidebarCollapse
        size: 18
        color: Theme.palette.textMuted
    }
}
