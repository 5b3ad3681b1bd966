import QtQuick
import Orvel.Theme

Rectangle {
    // A comment may name "#1C4F6B" or a size of 13.
    color: Theme.palette.surface
    border.color: "transparent"

    Text {
        property int level: 1
        text: "Black and white; #1 of 2"
        font.pixelSize: level === 1 ? Theme.textSize.bodyLarge : Theme.textSize.body
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.14)
    }

    Text {
        font: Theme.uiFont(Theme.textSize.caption, 700)
        color: "#D9CDB8" // theme-literal: the swatch of the fixed paper colour
    }
}
// "#FFFFFF"
