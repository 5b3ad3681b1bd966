import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// One space under the sidebar's "SPACES" heading: its colour, name and number of projects.
AbstractButton {
    id: row

    required property string name
    required property string color
    required property int projectCount

    objectName: "sidebar-space-" + name
    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.name: name

    background: TileBackground {
        control: row
    }

    contentItem: RowLayout {
        spacing: 10

        Rectangle {
            implicitWidth: 10
            implicitHeight: 10
            radius: 3
            color: Theme.hexColor(row.color)
        }

        Label {
            Layout.fillWidth: true
            text: row.name
            textFormat: Text.PlainText
            font: Theme.uiFont(Theme.textSize.bodyLarge, 500)
            color: Theme.palette.textPrimary
            elide: Text.ElideRight
        }

        Label {
            text: row.projectCount
            textFormat: Text.PlainText
            font: Theme.uiFont(Theme.textSize.caption, 500)
            color: Theme.palette.textMuted
        }
    }
}
