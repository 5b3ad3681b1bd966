import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.QuickCapture
// A plain stand-in for the quick-capture palette: a title, a line saying capture is not here yet, and
// Close. It takes the properties the hot key opens the palette with and keeps nothing it is given.
Popup {
    id: palette

    property bool willRestorePrevious: false
    property bool browserCaptureDenied: false
    property string browserUrl
    property string browserTitle
    // What the palette closes with; none (dismissed) until something is captured.
    property var result

    parent: Overlay.overlay
    modal: true
    focus: true
    width: Math.min(480, parent ? parent.width - 48 : 480)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round(parent.height * 0.2) : 0
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    font.family: Theme.fontFamily
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.foreground: Theme.palette.textPrimary

    Overlay.modal: Rectangle {
        color: Theme.dialogBarrier
    }

    background: Rectangle {
        radius: 14
        color: Theme.palette.surface
        border.width: Theme.hairline
        border.color: Theme.palette.border

        BoxShadows {
            radius: 14
            layers: [Theme.palette.raisedShadow]
        }
    }

    contentItem: ColumnLayout {
        spacing: 14

        Label {
            text: "Quick capture"
            font: Theme.headlineSmall
            color: Theme.palette.textPrimary
        }

        // Nothing typed here could be kept yet, so the palette says so rather than offer a field.
        Label {
            objectName: "quick-capture-text"
            Layout.fillWidth: true
            text: "Capturing from here is not available in this version yet."
            wrapMode: Text.WordWrap
            font: Theme.bodyMedium
            color: Theme.palette.textMuted
        }

        Button {
            objectName: "quick-capture-close"
            Layout.alignment: Qt.AlignRight
            text: "Close"
            flat: true
            onClicked: palette.close()
        }
    }
}
