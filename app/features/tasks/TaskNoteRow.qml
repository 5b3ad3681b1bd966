import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// A note in the task editor: its icon and title, "Open", and one more action (detach or unlink).
Rectangle {
    id: row

    property string noteTitle
    property string actionGlyph: Icons.close
    property string actionTip
    property bool busy: false
    signal opened()
    signal actionTriggered()

    implicitHeight: 44
    radius: 10
    color: Theme.palette.fillSubtle
    border.width: 0.5
    border.color: Theme.palette.border

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 6
        spacing: 8

        IconLabel {
            glyph: Icons.note
            size: 18
            color: Theme.accent
        }

        Label {
            text: row.noteTitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: Theme.textSize.bodyLarge
            color: Theme.palette.textPrimary
            Layout.fillWidth: true
        }

        SectionButton {
            objectName: row.objectName + "-open"
            text: "Open"
            compact: true
            enabled: !row.busy
            onClicked: row.opened()
        }

        SectionIconButton {
            objectName: row.objectName + "-action"
            glyph: row.actionGlyph
            tip: row.actionTip
            enabled: !row.busy
            onClicked: row.actionTriggered()
        }
    }
}
