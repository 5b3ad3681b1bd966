import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// The bar above the calendars: the title, previous / today / next and the backlog toggle.
Rectangle {
    id: bar

    property string title
    property string subtitle
    property bool backlogOpen: false
    property bool showsBacklogToggle: false
    signal previous()
    signal next()
    signal today()
    signal toggleBacklog()

    implicitHeight: 58
    color: Theme.palette.surface

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 0.5
        color: Theme.palette.hairline
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 22
        spacing: 12

        Label {
            objectName: "calendar-title"
            Layout.fillWidth: true
            text: bar.title
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.weight: 800
            color: Theme.palette.textPrimary
        }

        RoundButton {
            objectName: "calendar-previous"
            flat: true
            padding: 0
            implicitWidth: 32
            implicitHeight: 32
            contentItem: IconLabel {
                glyph: Icons.chevronLeft
                color: Theme.palette.textMuted
            }
            onClicked: bar.previous()
        }

        Button {
            objectName: "calendar-today"
            flat: true
            text: "Today"
            onClicked: bar.today()
        }

        RoundButton {
            objectName: "calendar-next"
            flat: true
            padding: 0
            implicitWidth: 32
            implicitHeight: 32
            contentItem: IconLabel {
                glyph: Icons.chevronRight
                color: Theme.palette.textMuted
            }
            onClicked: bar.next()
        }

        Button {
            objectName: "toggle-backlog"
            visible: bar.showsBacklogToggle
            flat: true
            text: bar.backlogOpen ? "Hide backlog" : "Show backlog"
            onClicked: bar.toggleBacklog()
        }
    }
}
