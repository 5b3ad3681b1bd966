import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
// A segmented control: `options` is a list of { value, label }; tapping a segment reports its value
// (also when it is already selected).
//
//   SegmentedToggle {
//       options: [{ value: "day", label: "By day" }, { value: "project", label: "By project" }]
//       selected: report.breakdown
//       onChanged: value => report.setBreakdown(value)
//   }
Rectangle {
    id: toggle

    property var options: []
    property var selected
    signal changed(var value)

    implicitWidth: segments.implicitWidth + 6
    implicitHeight: segments.implicitHeight + 6
    radius: 10
    color: Theme.palette.surface
    border.width: Theme.hairline
    border.color: Theme.palette.hairline

    Row {
        id: segments

        anchors.centerIn: parent

        Repeater {
            model: toggle.options

            AbstractButton {
                id: segment

                required property var modelData
                readonly property bool isSelected: modelData.value === toggle.selected

                leftPadding: 16
                rightPadding: 16
                topPadding: 7
                bottomPadding: 7
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label
                Accessible.checkable: true
                Accessible.checked: isSelected
                onClicked: toggle.changed(modelData.value)

                background: Rectangle {
                    radius: 8
                    color: segment.isSelected ? Theme.palette.accentSoft
                         : segment.hovered ? Theme.palette.hairline : "transparent"
                }

                contentItem: Label {
                    text: segment.modelData.label
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: segment.isSelected ? Font.Bold : Font.DemiBold
                    color: segment.isSelected ? (Theme.dark ? Theme.accentInkDark : Theme.accentInk)
                                              : Theme.palette.textMuted
                }
            }
        }
    }
}
