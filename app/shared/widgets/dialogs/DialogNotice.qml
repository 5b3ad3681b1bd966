import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// One line under a dialog's fields: an icon and a message in one colour (an error, or a warning that
// does not block).
//
//   DialogNotice { glyph: Icons.errorOutline; tone: Theme.error; text: editor.error; visible: text !== "" }
RowLayout {
    id: notice

    property string glyph
    property color tone: Theme.error
    property string text

    spacing: 8

    IconLabel {
        glyph: notice.glyph
        size: 16
        color: notice.tone
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 1
    }

    Label {
        objectName: notice.objectName + "-text"
        text: notice.text
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: Theme.uiFont(Theme.textSize.body, 500)
        color: notice.tone
        Layout.fillWidth: true
    }
}
