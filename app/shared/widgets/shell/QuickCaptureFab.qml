import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel

// The phone form's small floating button that opens the quick-capture palette.
RoundButton {
    id: fab

    required property AdaptiveShellModel shell

    objectName: "quick-capture-fab"
    implicitWidth: 48
    implicitHeight: 48
    highlighted: true
    focusPolicy: Qt.NoFocus
    Material.accent: Theme.accent
    Material.elevation: 3
    Accessible.name: shell.captureTooltip
    ToolTip.visible: hovered
    ToolTip.delay: 400
    ToolTip.text: shell.captureTooltip
    onClicked: shell.openQuickCapture()

    contentItem: IconLabel {
        glyph: Icons.capture
        size: 20
        color: "white"
    }
}
