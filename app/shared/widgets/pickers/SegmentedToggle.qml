import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
// A segmented control: `options` is a list of { value, label }, each with an optional `key` naming its
// segment (else "segment-<value>"); tapping a segment reports its value (also when it is already
// selected). The root is not called `toggle`: inside a segment that name finds
// the button's own toggle() method instead.
//
//   SegmentedToggle {
//       options: [{ value: "day", label: "By day" }, { value: "project", label: "By project" }]
//       selected: report.breakdown
//       onPicked: value => report.setBreakdown(value)
//   }
Rectangle {
    id: control

    property var options: []
    property var selected
    signal picked(var value)

    implicitWidth: segments.implicitWidth + 6
    implicitHeight: segments.implicitHeight + 6
    radius: 10
    color: Theme.palette.fillSubtle
    border.width: 1
    border.color: Theme.palette.border

    Row {
        id: segments

        anchors.centerIn: parent

        Repeater {
            model: control.options

            AbstractButton {
                id: segment

                required property var modelData
                readonly property bool isSelected: modelData.value === control.selected

                objectName: modelData.key !== undefined ? modelData.key : "segment-" + modelData.value
                leftPadding: 16
                rightPadding: 16
                topPadding: 7
                bottomPadding: 7
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label
                Accessible.checkable: true
                Accessible.checked: isSelected
                Accessible.selectable: true
                Accessible.selected: isSelected
                onClicked: control.picked(modelData.value)

                background: Rectangle {
                    objectName: "segment-background"
                    radius: 8
                    color: segment.isSelected ? Theme.palette.accentSoft
                         : segment.hovered ? Theme.palette.fill : "transparent"
                    border.width: segment.isSelected ? 1 : 0
                    border.color: Theme.palette.accentBorder
                }

                contentItem: Label {
                    text: segment.modelData.label
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.body
                    font.weight: segment.isSelected ? Font.Bold : Font.DemiBold
                    color: segment.isSelected ? (Theme.dark ? Theme.accentInkDark : Theme.accentInk)
                                              : Theme.palette.textMuted
                }
            }
        }
    }
}
