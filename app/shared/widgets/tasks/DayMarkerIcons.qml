import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets

// A day's working-location and out-of-office markers as a row of small icons, each showing its label
// on hover. With acceptsTaps on, a working-location icon takes a tap and reports where it happened, so
// the caller can open the working-location menu there; other icons never react.
//
//   DayMarkerIcons {
//       markers: day.markers
//       size: 14
//       acceptsTaps: true
//       onWorkingLocationTapped: position => menu.openAt(position)
//   }
Row {
    id: row

    property var markers: []
    property real size: 14
    property color color: Theme.monoColor
    property bool acceptsTaps: false
    signal workingLocationTapped(point globalPosition)

    height: size

    Repeater {
        model: DayMarkerIconsModel {
            markers: row.markers
        }

        Item {
            id: marker

            required property string glyph
            required property string label
            required property bool tappable
            required property bool mirrorsInRightToLeft
            required property string meetingId

            objectName: "day-marker-" + meetingId
            width: row.size + 3
            height: row.size
            Accessible.role: marker.tappable && row.acceptsTaps ? Accessible.Button : Accessible.StaticText
            Accessible.name: label

            IconLabel {
                x: 1.5
                glyph: marker.glyph
                size: row.size
                color: row.color
                transform: Scale {
                    origin.x: row.size / 2
                    xScale: marker.mirrorsInRightToLeft && Qt.application.layoutDirection === Qt.RightToLeft
                            ? -1 : 1
                }
            }

            HoverHandler {
                id: hover
            }

            ToolTip.visible: hover.hovered && label.length > 0
            ToolTip.delay: 400
            ToolTip.text: label

            TapHandler {
                enabled: row.acceptsTaps && marker.tappable
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: eventPoint => row.workingLocationTapped(eventPoint.globalPosition)
            }
        }
    }
}
