import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
// Marks an attendance value the app assumed rather than one the user gave.
Rectangle {
    id: marker

    objectName: "attendance-inferred-marker"
    implicitWidth: label.implicitWidth + 10
    implicitHeight: label.implicitHeight + 2
    radius: 5
    color: Qt.rgba(Theme.palette.textMuted.r, Theme.palette.textMuted.g, Theme.palette.textMuted.b, 0.12)

    Label {
        id: label

        anchors.centerIn: parent
        text: "Inferred"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.micro
        font.weight: Font.Bold
        font.letterSpacing: 0.3
        color: Theme.palette.textMuted
    }

    HoverHandler {
        id: hover
    }

    ToolTip.visible: hover.hovered
    ToolTip.delay: 400
    ToolTip.text: MeetingDisplay.inferredTooltip
}
