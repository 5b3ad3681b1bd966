import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// What WeekView and MonthView share until the calendars themselves arrive: the backlog beside the
// calendar (wide) or a button that shows it (narrow), and a drop area that takes task drags.
Item {
    id: view

    property string title
    property Component sidebar: null
    property bool backlogOpen: false
    signal toggleBacklog()

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            DropArea {
                anchors.fill: parent
                keys: TaskDrag.keys
                onDropped: drop => drop.acceptProposedAction()
            }

            Button {
                objectName: "toggle-backlog"
                x: 20
                y: 16
                visible: view.sidebar === null
                flat: true
                text: view.backlogOpen ? "Hide backlog" : "Show backlog"
                onClicked: view.toggleBacklog()
            }

            Label {
                anchors.centerIn: parent
                text: view.title
                textFormat: Text.PlainText
                font: Theme.headlineSmall
                color: Theme.palette.textMuted
            }
        }

        Loader {
            objectName: "backlog-beside"
            Layout.preferredWidth: 286
            Layout.fillHeight: true
            visible: active
            active: view.sidebar !== null
            sourceComponent: view.sidebar
        }
    }
}
