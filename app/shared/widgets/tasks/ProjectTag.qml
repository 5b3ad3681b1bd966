import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
// A project's name in a pill of its colours; cut with an ellipsis when the row runs out of room.
Rectangle {
    id: tag

    property var projectPalette: Theme.projectPalette(Theme.palette.textMuted, Theme.dark)
    property string name

    objectName: "project-tag"
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 3
    radius: 99
    color: projectPalette.tint

    Label {
        id: label
        x: 6
        y: 1.5
        width: tag.width - 12
        text: tag.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        wrapMode: Text.NoWrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.label
        font.bold: true
        color: tag.projectPalette.ink
    }
}
