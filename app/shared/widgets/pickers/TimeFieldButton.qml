import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// A time of a dialog: a bold label and the time ("9:05 AM"), tapped to pick another.
//
//   TimeFieldButton { label: "Start"; text: editor.startText; onClicked: ... }
AbstractButton {
    id: field

    property string label

    implicitHeight: 44
    hoverEnabled: true
    Accessible.name: label + ": " + text
    opacity: enabled ? 1 : 0.6

    background: Rectangle {
        radius: 10
        color: field.hovered && field.enabled ? Theme.palette.fill : Theme.palette.fillSubtle
        border.width: 1
        border.color: Theme.palette.border
    }

    contentItem: RowLayout {
        spacing: 8

        Label {
            text: field.label
            textFormat: Text.PlainText
            font: Theme.uiFont(Theme.textSize.body, 700)
            color: Theme.palette.textPrimary
            Layout.leftMargin: 14
            Layout.preferredWidth: 64
        }

        Label {
            objectName: field.objectName + "-text"
            text: field.text
            textFormat: Text.PlainText
            font: Theme.uiFont(Theme.textSize.bodyLarge, 500)
            color: Theme.palette.textPrimary
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignRight
            Layout.fillWidth: true
        }

        IconLabel {
            glyph: Icons.schedule
            size: 16
            color: Theme.palette.textSecondary
            Layout.rightMargin: 12
        }
    }
}
