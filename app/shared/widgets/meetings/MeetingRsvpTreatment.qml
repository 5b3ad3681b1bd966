import QtQuick
import Orvel.Theme
import Orvel.Widgets
// Wraps a meeting block to show the user's calendar answer: declined fades it, tentative draws a dashed
// outline over it and an unanswered invitation a dotted one; accepted (or none) leaves it as it is.
//
//   MeetingRsvpTreatment { responseStatus: "tentative"; blockColor: tone; radius: 8; Rectangle { ... } }
Item {
    id: treatment

    // The stored response status ("accepted", "tentative", "declined", "needsAction") or "".
    property string responseStatus
    property color blockColor: Theme.accent
    property real radius: 0
    // The block is drawn on its own coloured fill rather than on the plain surface.
    property bool coloredSurface: false
    default property alias content: holder.data
    readonly property var outline: MeetingDisplay.outlineStyle(responseStatus)

    objectName: MeetingDisplay.treatmentKey(responseStatus)
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder

        anchors.fill: parent
        opacity: treatment.responseStatus === "declined" ? 0.52 : 1
    }

    RsvpOutline {
        anchors.fill: parent
        visible: treatment.outline.dash !== undefined
        color: {
            const c = MeetingDisplay.outlineColor(treatment.blockColor, treatment.coloredSurface)
            return Qt.rgba(c.r, c.g, c.b, c.a * 0.8)
        }
        radius: treatment.radius
        dash: treatment.outline.dash ?? 5
        gap: treatment.outline.gap ?? 3
        strokeWidth: treatment.outline.strokeWidth ?? 1.3
        roundCaps: treatment.outline.roundCaps ?? false
    }
}
