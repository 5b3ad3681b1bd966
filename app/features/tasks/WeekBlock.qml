import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Tasks
// One meeting or stretch of tracked work on the week's hour grid, placed where the model says.
Item {
    id: root

    // A block of a day's `blocks` list from WeekViewModel.
    required property var block
    readonly property var tone: Theme.projectPalette(block.color, Theme.dark)

    signal open()
    signal menu(point screenPosition)

    objectName: (block.isMeeting ? "week-meeting-" : "week-tracked-") + block.id
    x: block.left
    y: block.top
    width: block.width
    height: block.height

    Loader {
        anchors.fill: parent
        sourceComponent: root.block.isMeeting ? meetingLook : trackedLook
    }

    Component {
        id: meetingLook

        MeetingRsvpTreatment {
            responseStatus: root.block.responseStatus
            blockColor: root.tone.base
            radius: 7

            Rectangle {
                width: root.width
                height: root.height
                radius: 7
                color: root.tone.tint
                clip: true

                Rectangle {
                    width: 3
                    height: parent.height
                    color: root.tone.base
                }
            }
        }
    }

    Component {
        id: trackedLook

        Rectangle {
            readonly property var outline: Theme.taskOutline(root.tone.base, 7, Theme.dark)
            radius: outline.radius
            color: outline.fill
            border.width: outline.borderWidth
            border.color: outline.borderColor
        }
    }

    Item {
        anchors.fill: parent
        anchors.leftMargin: 7
        anchors.rightMargin: 7
        anchors.topMargin: 3
        anchors.bottomMargin: 3
        clip: true

        Column {
            width: parent.width
            spacing: 0

            Row {
                width: parent.width
                spacing: 3

                OverflowTooltipText {
                    width: Math.min(implicitWidth, parent.width - (copies.visible ? copies.width + 3 : 0))
                    text: root.block.title
                    font: Theme.uiFont(Theme.textSize.caption, 600)
                    lineHeight: 1.15
                    color: root.tone.ink
                }

                IconLabel {
                    id: copies
                    objectName: "week-copies-" + root.block.id
                    visible: root.block.calendarCount > 1
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: TasksIcons.calendarCopies
                    size: 10
                    color: root.tone.ink

                    HoverHandler {
                        id: copiesHover
                    }

                    ToolTip.visible: copiesHover.hovered
                    ToolTip.delay: 400
                    ToolTip.text: root.block.copiesTooltip
                }
            }

            Label {
                objectName: "week-block-time"
                visible: root.block.showTime
                topPadding: 1
                text: root.block.timeLabel
                textFormat: Text.PlainText
                font: Theme.monoFont(Theme.textSize.micro, 500)
                color: root.tone.ink
            }

            Label {
                visible: root.block.notes.length > 0
                width: parent.width
                topPadding: 2
                text: root.block.notes
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.micro, 500)
                lineHeight: 1.15
                maximumLineCount: 4
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                color: root.tone.ink
                opacity: 0.68
            }
        }
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onDoubleTapped: root.open()
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => root.menu(eventPoint.globalPosition)
    }
}
