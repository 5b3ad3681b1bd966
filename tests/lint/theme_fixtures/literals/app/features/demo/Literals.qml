import QtQuick
import Orvel.Theme

Rectangle {
    property bool selected
    property bool header
    color: "#1C4F6B"
    border.color: '#fff'

    Rectangle {
        color: Qt.rgba(0x14 / 255, 0x29 / 255, 0x40 / 255, 0.4)
    }

    Text {
        color: selected ? "white" : Theme.palette.textMuted
        font.pixelSize: 13
    }

    Text {
        font.pixelSize: header ? 14.5 : Theme.textSize.body
        font.family: Theme.fontFamily; color: "#123456" // theme-literal: a swatch
    }

    Text {
        font.pixelSize: header ? Theme.textSize.body : 12
    }

    Text {
        font: Theme.uiFont(12.5, 700)
    }

    Text {
        font: Theme.monoFont(10)
    }
}
