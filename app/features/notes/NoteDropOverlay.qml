import QtQuick
import QtQuick.Controls
import Orvel.Theme

// Shown over the note body while something dragged from another app is over it. It takes no pointer
// events: the drag belongs to the native side.
Item {
    id: overlay

    property bool hovering: false

    visible: hovering
    enabled: false

    Rectangle {
        objectName: "note-drop-overlay"
        anchors.fill: parent
        anchors.margins: 8
        radius: 12
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.05)
        border.width: 2
        border.color: Theme.accent
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 18
        width: hint.implicitWidth + 28
        height: hint.implicitHeight + 14
        radius: height / 2
        color: Theme.accent

        Label {
            id: hint

            objectName: "note-drop-hint"
            anchors.centerIn: parent
            text: "Drop to add to this note"
            font: Theme.uiFont(Theme.textSize.body, 700)
            color: Theme.onAccent
        }
    }
}
