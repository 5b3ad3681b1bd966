import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel

// The main view's root until the navigation shell lands. The root sets the Material style from the
// theme, so every control of the window follows the palette and the light or dark variant.
Pane {
    // The root app: the router, the theme mode and the services it started.
    property OrvelAppModel app: null

    anchors.fill: parent
    font.family: Theme.fontFamily
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.primary: Theme.accent
    Material.background: Theme.palette.background
    Material.foreground: Theme.palette.textPrimary

    Label {
        anchors.centerIn: parent
        text: app && app.router ? app.router.title : "Orvel"
        font: Theme.displaySmall
        color: Theme.palette.textPrimary
    }
}
