import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
// The attendance intent recorded for a meeting, as a small pill in the intent's colour.
//
//   AttendanceBadge { intent: "notAttended"; past: true }     // "Missed"
Rectangle {
    id: badge

    // The intent's stored name; the badge is hidden without one.
    property string intent
    property bool past: false
    readonly property color tone: MeetingDisplay.color(intent)

    objectName: "attendance-badge-" + intent
    visible: intent !== ""
    implicitWidth: row.implicitWidth + 12
    implicitHeight: row.implicitHeight + 4
    radius: 6
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
    Accessible.role: Accessible.StaticText
    Accessible.name: text.text

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 4

        IconLabel {
            anchors.verticalCenter: parent.verticalCenter
            glyph: MeetingDisplay.glyph(badge.intent)
            size: 12
            color: badge.tone
        }

        Label {
            id: text

            anchors.verticalCenter: parent.verticalCenter
            text: MeetingDisplay.badgeText(badge.intent, badge.past)
            textFormat: Text.PlainText
            font: Theme.uiFont(Theme.textSize.label, 700)
            color: badge.tone
        }
    }
}
