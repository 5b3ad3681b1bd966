import QtQuick
import Orvel.Theme
import Orvel.Widgets
// The small rounded badge that leads a settings row.
Rectangle {
    property string icon
    // Defaults: the palette's soft accent behind the accent ink.
    property color background: Theme.palette.accentSoft
    property color iconColor: Theme.accentInk

    implicitWidth: 30
    implicitHeight: 30
    radius: 8
    color: background

    IconLabel {
        anchors.centerIn: parent
        glyph: parent.icon
        size: 16
        color: parent.iconColor
    }
}
