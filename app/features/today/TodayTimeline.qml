import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Today
// The wide layout's day: for now the timed and all-day items as a plain list.
Rectangle {
    id: timeline

    property var timedItems: []
    property var allDayItems: []
    property string runningTaskId
    property string runningTime
    property int businessStartHour: 8
    property int businessEndHour: 17
    property date today
    signal toggle(string taskId)

    objectName: "today-timeline"
    color: Theme.palette.background

    ListView {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8
        clip: true
        model: timeline.allDayItems.concat(timeline.timedItems)

        delegate: Label {
            required property var modelData

            width: ListView.view.width
            text: modelData.startLabel + " – " + modelData.endLabel + "  " + modelData.title
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.palette.textPrimary
        }
    }
}
