import QtQuick
import QtQuick.Controls.Material

// The main view's root until the navigation shell lands.
Pane {
    anchors.fill: parent
    Material.theme: Material.System

    Label {
        anchors.centerIn: parent
        text: "Orvel"
        font.pixelSize: 32
    }
}
