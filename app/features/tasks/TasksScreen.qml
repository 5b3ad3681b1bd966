import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Tasks
// The Tasks tab: the week or month calendar with the backlog beside it when there is room, or sliding
// in over its left edge when there is not.
Item {
    id: screen

    // "week" or "month"; empty follows the route.
    property string view
    readonly property alias model: model

    TasksScreenModel {
        id: model
        view: screen.view
        windowWidth: screen.Window.width
    }

    SnackBarMessenger {
        id: snackBars
    }

    Component {
        id: backlogBeside
        BacklogSidebar {
            messenger: snackBars
        }
    }

    Component {
        id: week
        WeekView {
            sidebar: model.wide ? backlogBeside : null
            backlogOpen: model.backlogOpen
            onToggleBacklog: model.toggleBacklog()
        }
    }

    Component {
        id: month
        MonthView {
            messenger: snackBars
            sidebar: model.wide ? backlogBeside : null
            backlogOpen: model.backlogOpen
            onToggleBacklog: model.toggleBacklog()
        }
    }

    Loader {
        objectName: "tasks-calendar"
        anchors.fill: parent
        sourceComponent: model.view === "month" ? month : week
    }

    Item {
        id: overlay

        readonly property bool shown: !model.wide && model.backlogOpen

        objectName: "backlog-overlay"
        x: shown ? 0 : -width
        y: 58
        width: 286
        height: Math.max(0, screen.height - 58)
        visible: !model.wide && x > -width

        Behavior on x {
            NumberAnimation {
                duration: 220
                easing.type: Easing.OutCubic
            }
        }

        BoxShadows {
            layers: [Theme.palette.raisedShadow]
        }

        BacklogSidebar {
            anchors.fill: parent
            messenger: snackBars
        }

        RoundButton {
            objectName: "hide-backlog"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 8
            width: 32
            height: 32
            padding: 0
            flat: true
            ToolTip.visible: hovered
            ToolTip.delay: 400
            ToolTip.text: "Hide backlog"
            Accessible.name: "Hide backlog"
            contentItem: IconLabel {
                glyph: Icons.close
                size: 16
                color: Theme.palette.textMuted
            }
            onClicked: model.closeBacklog()
        }
    }

    SnackBarHost {
        messenger: snackBars
    }
}
