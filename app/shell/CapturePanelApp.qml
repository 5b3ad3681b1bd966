import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel.Companion

// A further engine view: the capture panel, a see-through window the host floats under the tray icon. It
// draws nothing of its own; when the host asks, the quick-capture palette opens over it, and closing the
// palette tells the host, which hides the panel. The theme is the app's: it follows the stored theme mode.
Pane {
    id: root

    readonly property CapturePanelModel model: panel

    anchors.fill: parent
    padding: 0
    font: Theme.font
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.primary: Theme.accent
    Material.foreground: Theme.palette.textPrimary
    background: Item {}

    CapturePanelModel {
        id: panel

        window: root.Window.window
    }

    RootDialogHost {
        anchors.fill: parent
        navigator: panel.navigator
    }
}
