import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Today
// Today's schedule as rows in a card: all-day events first, then one row per run of overlapping events,
// side by side in lanes. Meetings open on a double tap and offer their attendance menu on a secondary
// click; the screen decides what those do.
Rectangle {
    id: card

    // The schedule items as the screen filtered them, timed and all-day.
    property var items: []
    // The running TimerSession, or null.
    property var timerState: null
    // Where a join link that will not open says so; none shows nothing.
    property SnackBarMessenger messenger: null
    // `occurrenceStart` is null unless the meeting is one occurrence of a series.
    signal openMeeting(string meetingId, var occurrenceStart)
    // `position` in window coordinates, as the attendance menu takes it; `target` is a map of
    // meetingId, occurrenceStart, isOccurrence and intent.
    signal attendanceMenu(point position, var target, bool ended)

    objectName: "schedule-card"
    implicitWidth: 420
    implicitHeight: column.implicitHeight
    radius: 18
    color: Theme.palette.surface
    border.width: 0.5
    border.color: Theme.palette.border

    ScheduleCardModel {
        id: scheduleModel

        items: card.items
        timerState: card.timerState
    }

    BoxShadows {
        layers: Theme.palette.cardShadow
        radius: card.radius
    }

    component EventCard: Rectangle {
        id: event

        required property var modelData
        readonly property var info: modelData
        readonly property var tones: Theme.projectPalette(info.color, Theme.dark)

        objectName: info.key
        width: parent ? parent.width : 0
        implicitHeight: Math.max(36, body.implicitHeight) + 20
        radius: 12
        color: tones.tint
        border.width: 1
        border.color: info.running ? Qt.rgba(tones.base.r, tones.base.g, tones.base.b, 0.25) : "transparent"

        MouseArea {
            anchors.fill: parent
            enabled: event.info.opens
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            cursorShape: Qt.PointingHandCursor
            onDoubleClicked: mouse => {
                if (mouse.button === Qt.LeftButton) card.openMeeting(event.info.meetingId, event.info.occurrenceStart)
            }
            onClicked: mouse => {
                if (mouse.button === Qt.RightButton && event.info.hasMenu)
                    card.attendanceMenu(mapToItem(null, mouse.x, mouse.y), event.info.target, event.info.ended)
            }
        }

        Rectangle {
            x: 12
            y: 10
            width: 3.5
            height: 36
            radius: 1.75
            color: event.tones.base
        }

        Column {
            id: body

            x: 25.5
            y: 10
            width: event.width - 37.5

            Label {
                objectName: "schedule-event-title"
                width: parent.width
                text: event.info.title
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.subtitle
                font.weight: 600
                font.strikeout: event.info.done
                color: event.tones.ink
                opacity: event.info.done ? 0.55 : 1
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Item { width: 1; height: 3 }

            // Task or tracked work.
            Flow {
                visible: !event.info.meeting
                width: parent.width
                spacing: 6

                Label {
                    text: event.info.timeText
                    textFormat: Text.PlainText
                    font: Theme.monoFont(Theme.textSize.label)
                    color: event.tones.ink
                }
                ProjectTag {
                    visible: name !== ""
                    projectPalette: event.tones
                    name: event.info.projectName
                }
                StatusChip {
                    visible: event.info.running
                }
            }
            Label {
                objectName: "schedule-card-note"
                visible: !event.info.meeting && text !== ""
                width: parent.width
                topPadding: 5
                text: event.info.note
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.caption)
                lineHeight: 1.2
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: event.tones.ink
                opacity: 0.68
            }

            // Meeting.
            Row {
                visible: event.info.meeting
                width: parent.width
                spacing: 6

                Flow {
                    id: details

                    width: parent.width - (join.visible ? join.width + 6 : 0)
                    spacing: 7

                    Row {
                        width: Math.min(implicitWidth, details.width)
                        spacing: 4
                        IconLabel {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: event.info.icon
                            size: 12
                            color: event.tones.ink
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, details.width - 16)
                            text: event.info.timeText
                            textFormat: Text.PlainText
                            font: Theme.uiFont(Theme.textSize.caption)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: event.tones.ink
                        }
                    }
                    AttendanceBadge {
                        intent: event.info.intent
                        past: event.info.ended
                    }
                    ProjectTag {
                        visible: name !== ""
                        projectPalette: event.tones
                        name: event.info.projectName
                    }
                }
                JoinMeetingButton {
                    id: join
                    visible: event.info.link !== ""
                    url: event.info.link
                    color: event.tones.base
                    messenger: card.messenger
                }
            }
        }
    }

    Column {
        id: column

        width: card.width

        Repeater {
            model: scheduleModel.rows

            Item {
                id: row

                required property var modelData
                required property int index
                readonly property int lanes: modelData.laneCount

                objectName: "schedule-row-" + index
                width: column.width
                height: body.implicitHeight + 22

                Label {
                    x: 16
                    y: 11
                    width: 42
                    topPadding: 3
                    text: row.modelData.label
                    textFormat: Text.PlainText
                    font: Theme.monoFont(Theme.textSize.label, 600)
                    color: Theme.palette.textMuted
                }

                Row {
                    id: body

                    x: 68
                    y: 11
                    width: row.width - 84
                    spacing: 6

                    Repeater {
                        model: row.modelData.lanes

                        Column {
                            required property var modelData

                            width: (body.width - 6 * (row.lanes - 1)) / row.lanes
                            spacing: 8

                            Repeater {
                                model: parent.modelData

                                EventCard {}
                            }
                        }
                    }
                }

                Rectangle {
                    objectName: "schedule-row-border"
                    visible: !row.modelData.isLast
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 0.5
                    color: Theme.palette.border
                }
            }
        }
    }
}
