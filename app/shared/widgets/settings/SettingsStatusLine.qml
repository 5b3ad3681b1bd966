import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// A status line: a coloured dot and a sentence.
RowLayout {
    property color color: Theme.success
    property color textColor: Theme.palette.textSecondary
    property string text

    spacing: 0

    Rectangle {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 4
        Layout.rightMargin: 7
        width: 7
        height: 7
        radius: 3.5
        color: parent.color
    }

    Label {
        text: parent.text
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.caption
        font.weight: Font.DemiBold
        lineHeight: 1.35
        color: parent.textColor
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
    }
}
