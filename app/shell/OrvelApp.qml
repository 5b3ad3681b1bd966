import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// The main view's root: the navigation shell around the routed page, and above it the dialogs opened on
// the root navigator. The Material style follows the theme, so every control of the window takes the
// palette and the light or dark variant, and changes with the stored theme mode at once.
Pane {
    id: root

    // The root app: the router, the theme mode and the services it started.
    property OrvelAppModel app: null
    readonly property AdaptiveShell shell: appShell

    anchors.fill: parent
    padding: 0
    font: Theme.font
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.primary: Theme.accent
    Material.background: Theme.palette.background
    Material.foreground: Theme.palette.textPrimary

    // The one tooltip every control of the engine shares shows its text as written: tooltips carry note
    // titles, links and calendar names, and as rich text a title's image would be fetched.
    Component.onCompleted: {
        const shown = ToolTip.toolTip.contentItem
        if (shown && shown.textFormat !== undefined)
            shown.textFormat = Text.PlainText
    }

    AdaptiveShell {
        id: appShell

        anchors.fill: parent
    }

    RootDialogHost {
        anchors.fill: parent
        navigator: appShell.model.router ? appShell.model.router.rootNavigator : null
    }
}
