import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// A time of day to pick: hour, minutes and AM or PM, opening on the field's time. "OK" answers it as
// "HH:mm" (24-hour); Cancel and Escape answer nothing.
//
//   TimePickerDialog { id: timePicker; onPicked: time => editor.pickStartTime(time) }
//   … timePicker.time = editor.startTime; timePicker.open()
Popup {
    id: dialog

    // The field's time, "HH:mm".
    property string time: "09:00"
    signal picked(string time)

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    width: Math.min(300, (parent ? parent.width : 300) - 32)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    font.family: Theme.fontFamily
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent

    Overlay.modal: Rectangle {
        color: Theme.dialogBarrier
    }

    background: Rectangle {
        radius: 18
        color: Theme.palette.surface
        border.width: Theme.dark ? 0.5 : 0
        border.color: Theme.palette.border

        BoxShadows {
            radius: 18
            layers: [Theme.palette.raisedShadow]
        }
    }

    onAboutToShow: {
        clock.time = dialog.time
        hours.currentIndex = clock.hour - 1
        minutes.currentIndex = clock.minute
    }

    TimePickerModel {
        id: clock
    }

    contentItem: ColumnLayout {
        spacing: 8

        Label {
            objectName: "time-picker-text"
            text: clock.text
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSize.displayLarge
            font.weight: Font.Bold
            color: Theme.palette.textPrimary
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 4

            Tumbler {
                id: hours

                objectName: "time-picker-hours"
                model: 12
                visibleItemCount: 3
                implicitWidth: 56
                implicitHeight: 132
                onCurrentIndexChanged: clock.hour = currentIndex + 1
                delegate: TumblerText {
                    text: modelData + 1
                }
            }

            Label {
                text: ":"
                font.pixelSize: Theme.textSize.headlineLarge
                color: Theme.palette.textSecondary
            }

            Tumbler {
                id: minutes

                objectName: "time-picker-minutes"
                model: 60
                visibleItemCount: 3
                implicitWidth: 56
                implicitHeight: 132
                onCurrentIndexChanged: clock.minute = currentIndex
                delegate: TumblerText {
                    text: modelData < 10 ? "0" + modelData : modelData
                }
            }

            ColumnLayout {
                spacing: 6
                Layout.leftMargin: 10

                HalfButton {
                    objectName: "time-picker-am"
                    text: "AM"
                    selected: !clock.pm
                    onClicked: clock.pm = false
                }

                HalfButton {
                    objectName: "time-picker-pm"
                    text: "PM"
                    selected: clock.pm
                    onClicked: clock.pm = true
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 12

            Item {
                Layout.fillWidth: true
            }

            Button {
                objectName: "time-picker-cancel"
                text: "Cancel"
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: dialog.close()
            }

            Button {
                objectName: "time-picker-ok"
                text: "OK"
                flat: true
                highlighted: true
                font.capitalization: Font.MixedCase
                onClicked: {
                    dialog.picked(clock.time)
                    dialog.close()
                }
            }
        }
    }

    component TumblerText: Label {
        textFormat: Text.PlainText
        required property int index
        required property var modelData

        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Theme.textSize.headline
        font.weight: Tumbler.tumbler && Tumbler.tumbler.currentIndex === index ? Font.Bold : Font.Normal
        color: Tumbler.tumbler && Tumbler.tumbler.currentIndex === index ? Theme.palette.textPrimary : Theme.palette.textMuted
        opacity: 1.0 - Math.abs(Tumbler.displacement) / 2
    }

    component HalfButton: AbstractButton {
        id: half

        property bool selected: false

        implicitWidth: 52
        implicitHeight: 34
        hoverEnabled: true
        Accessible.role: Accessible.RadioButton
        Accessible.checked: selected
        Accessible.name: text

        background: Rectangle {
            radius: 9
            color: half.selected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, Theme.dark ? 0.3 : 0.14)
                                 : (half.hovered ? Theme.palette.fill : "transparent")
            border.width: half.selected ? 1.5 : 1
            border.color: half.selected ? Theme.accent : Theme.palette.border
        }

        contentItem: Label {
            text: half.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.textSize.body
            font.weight: Font.DemiBold
            color: half.selected ? (Theme.dark ? Theme.accentInkDark : Theme.accentInk) : Theme.palette.textSecondary
        }
    }
}
