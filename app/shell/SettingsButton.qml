import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// Opens the settings sheet.
ToolButton {
    required property AdaptiveShellModel shell

    objectName: "sidebar-settings-button"
    implicitWidth: 32
    implicitHeight: 32
    padding: 0
    focusPolicy: Qt.NoFocus
    Accessible.name: "Settings"
    ToolTip.visible: hovered
    ToolTip.delay: 400
    ToolTip.text: "Settings"
    onClicked: shell.openSettings()

    contentItem: IconLabel {
        glyph: Icons.settings
        size: 16
        color: Theme.palette.textMuted
    }
}
