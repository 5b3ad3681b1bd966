import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// The phone form's small floating button that opens the quick-capture palette.
AbstractButton {
    id: fab

    required property AdaptiveShellModel shell

    objectName: "quick-capture-fab"
    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.name: shell.captureTooltip
    ToolTip.visible: hovered
    ToolTip.delay: 400
    ToolTip.text: shell.captureTooltip
    onClicked: shell.openQuickCapture()

    background: Rectangle {
        radius: 12
        color: fab.pressed ? Qt.darker(Theme.accent, 1.15) : fab.hovered ? Qt.lighter(Theme.accent, 1.08)
                                                                          : Theme.accent

        // Elevation 3.
        BoxShadows {
            radius: 12
            layers: Theme.palette.floatingShadow
        }
    }

    contentItem: Item {
        IconLabel {
            anchors.centerIn: parent
            glyph: Icons.capture
            size: 20
            color: Theme.onAccent
        }
    }
}
