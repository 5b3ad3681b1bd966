import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
// How many calendars a merged meeting is on; shown by callers when it is more than one.
Rectangle {
    id: badge

    property int count: 2
    property color tone: Theme.palette.textMuted

    objectName: "calendar-count-badge"
    implicitWidth: row.implicitWidth + 10
    implicitHeight: row.implicitHeight + 2
    radius: 6
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.16)
    Accessible.role: Accessible.StaticText
    Accessible.name: MeetingDisplay.calendarCountTooltip(count)

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 2

        IconLabel {
            anchors.verticalCenter: parent.verticalCenter
            glyph: Icons.calendar
            size: 11
            color: badge.tone
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: badge.count
            textFormat: Text.PlainText
            font: Theme.uiFont(Theme.textSize.label, 700)
            color: badge.tone
        }
    }

    HoverHandler {
        id: hover
    }

    ToolTip.visible: hover.hovered
    ToolTip.delay: 400
    ToolTip.text: MeetingDisplay.calendarCountTooltip(count)
}
