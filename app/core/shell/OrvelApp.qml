import QtQuick
import QtQuick.Controls.Material
import Orvel

// The main view's root until the navigation shell lands.
Pane {
    // The root app: the router, the theme mode and the services it started.
    property OrvelAppModel app: null

    anchors.fill: parent
    Material.theme: !app ? Material.System
                         : app.themeMode === OrvelAppModel.Dark ? Material.Dark
                         : app.themeMode === OrvelAppModel.Light ? Material.Light : Material.System

    Label {
        anchors.centerIn: parent
        text: app && app.router ? app.router.title : "Orvel"
        font.pixelSize: 32
    }
}
