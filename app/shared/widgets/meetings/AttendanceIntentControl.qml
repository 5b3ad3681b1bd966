import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
// The intents a meeting offers as chips; the selected one is filled in its colour. It keeps no state:
// a tap reports the intent that follows (the selected chip again gives "", none).
//
//   AttendanceIntentControl { intent: editor.intent; past: editor.past; onChanged: next => ... }
Flow {
    id: control

    // The current intent's stored name, or "".
    property string intent
    property bool past: false
    signal changed(string intent)
    // The chip that was tapped, before `changed`: callers that toggle themselves use this.
    signal tapped(string intent)

    spacing: 8

    Repeater {
        model: MeetingDisplay.offered(control.past)

        AbstractButton {
            id: chip

            required property string modelData
            readonly property bool selected: modelData === control.intent
            readonly property color tone: MeetingDisplay.color(modelData)

            objectName: "attendance-chip-" + modelData
            leftPadding: 11
            rightPadding: 11
            topPadding: 8
            bottomPadding: 8
            hoverEnabled: true
            Accessible.role: Accessible.RadioButton
            Accessible.checked: selected
            Accessible.name: MeetingDisplay.label(modelData, control.past)
            onClicked: {
                control.tapped(modelData)
                control.changed(MeetingDisplay.tapped(control.intent, modelData))
            }

            background: Rectangle {
                radius: 10
                border.width: 1
                border.color: chip.selected ? chip.tone : Theme.palette.border
                color: chip.selected ? Qt.rgba(chip.tone.r, chip.tone.g, chip.tone.b, 0.14)
                                     : (chip.hovered ? Theme.palette.fillSubtle : Theme.palette.surface)
            }

            contentItem: Row {
                spacing: 6

                IconLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: MeetingDisplay.glyph(chip.modelData)
                    size: 14
                    color: chip.selected ? chip.tone : Theme.palette.textSecondary
                }

                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: MeetingDisplay.label(chip.modelData, control.past)
                    textFormat: Text.PlainText
                    font: Theme.uiFont(Theme.textSize.body, chip.selected ? 700 : 500)
                    color: chip.selected ? chip.tone : Theme.palette.textPrimary
                }
            }
        }
    }
}
