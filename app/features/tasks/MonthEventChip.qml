import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// A meeting in a month cell: filled in its colour when all-day, a tinted pill with a dot when timed.
// Double tap opens the editor (on the occurrence, for a series); a secondary click the attendance menu.
MeetingRsvpTreatment {
    id: chip

    required property var modelData
    property MeetingActions meetingActions: null
    readonly property bool allDay: modelData.kind === "allDay"
    readonly property var tones: Theme.projectPalette(modelData.color, Theme.dark)

    objectName: "month-event-" + modelData.id
    height: pill.implicitHeight
    responseStatus: modelData.responseStatus
    blockColor: modelData.color
    radius: 5
    coloredSurface: allDay

    Rectangle {
        id: pill
        width: chip.width
        implicitHeight: row.implicitHeight + 4
        radius: 5
        color: chip.allDay ? chip.tones.base : chip.tones.tint

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            spacing: 5

            Rectangle {
                visible: !chip.allDay
                implicitWidth: 5
                implicitHeight: 5
                radius: 2.5
                color: chip.tones.base
            }

            OverflowTooltipText {
                Layout.fillWidth: true
                text: chip.modelData.title
                font: Theme.uiFont(Theme.textSize.label, chip.allDay ? 600 : 500)
                color: chip.allDay ? Theme.onAccent : chip.tones.ink
            }
        }
    }

    TapHandler {
        onDoubleTapped: if (chip.meetingActions)
            chip.meetingActions.showEditor(chip.modelData.id, chip.modelData.occurrenceStart ?? null)
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => {
            if (!chip.modelData.hasTarget || !chip.meetingActions)
                return
            const p = chip.mapToItem(null, eventPoint.position.x, eventPoint.position.y)
            chip.meetingActions.showAttendanceMenu(chip.modelData.targetId, chip.modelData.targetStart,
                                                   chip.modelData.isOccurrence, chip.modelData.intent,
                                                   Qt.point(p.x, p.y), chip.modelData.ended)
        }
    }
}
