import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// A calendar to pick one day from: it opens on the field's day, or today's month when the field is
// empty, and tapping a day closes it with that day ("yyyy-MM-dd"). Cancel and Escape change nothing.
//
//   DatePickerDialog { id: dayPicker; onPicked: day => editor.pickDueDay(day) }
//   … dayPicker.selectedDate = editor.dueDay; dayPicker.open()
Popup {
    id: dialog

    // The field's day, "yyyy-MM-dd" or empty.
    property string selectedDate
    property string firstDate: "2000-01-01"
    property string lastDate: "2100-01-01"
    signal picked(string day)

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    width: Math.min(336, (parent ? parent.width : 336) - 32)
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

    onAboutToShow: calendar.selectedDate = dialog.selectedDate

    DatePickerModel {
        id: calendar

        firstDate: dialog.firstDate
        lastDate: dialog.lastDate
    }

    contentItem: ColumnLayout {
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 14
            Layout.leftMargin: 18
            Layout.rightMargin: 10
            spacing: 2

            Label {
                objectName: "date-picker-title"
                text: calendar.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSize.title
                font.weight: Font.Bold
                color: Theme.palette.textPrimary
                Layout.fillWidth: true
            }

            MonthButton {
                objectName: "date-picker-previous"
                glyph: Icons.chevronLeft
                tip: "Previous month"
                enabled: calendar.canGoBack
                onClicked: calendar.previousMonth()
            }

            MonthButton {
                objectName: "date-picker-next"
                glyph: Icons.chevronRight
                tip: "Next month"
                enabled: calendar.canGoForward
                onClicked: calendar.nextMonth()
            }
        }

        DayOfWeekRow {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            locale: grid.locale
            delegate: Label {
                required property string shortName

                text: shortName.slice(0, 2)
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Theme.textSize.label
                font.weight: Font.DemiBold
                color: Theme.palette.textMuted
            }
        }

        MonthGrid {
            id: grid

            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            implicitHeight: 6 * 40
            month: calendar.monthIndex
            year: calendar.year
            locale: Qt.locale("en_US")
            spacing: 2

            delegate: AbstractButton {
                id: cell

                required property int day
                required property int month
                required property int year

                readonly property bool inMonth: month === grid.month
                readonly property bool selectable: calendar.isSelectable(year, month, day)
                readonly property bool selected: calendar.selectedDate !== "" && calendar.isSelected(year, month, day)
                readonly property bool isToday: calendar.isToday(year, month, day)

                objectName: "date-picker-day-" + calendar.dayText(year, month, day)
                implicitHeight: 38
                enabled: inMonth && selectable
                opacity: inMonth ? 1 : 0
                hoverEnabled: true
                Accessible.name: calendar.dayText(year, month, day)
                onClicked: {
                    dialog.picked(calendar.dayText(year, month, day))
                    dialog.close()
                }

                background: Rectangle {
                    anchors.centerIn: parent
                    width: 34
                    height: 34
                    radius: 17
                    color: cell.selected ? Theme.accent : (cell.hovered && cell.enabled ? Theme.palette.fill : "transparent")
                    border.width: cell.isToday && !cell.selected ? 1.2 : 0
                    border.color: Theme.accent
                }

                contentItem: Label {
                    text: cell.day
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Theme.textSize.body
                    font.weight: cell.selected || cell.isToday ? Font.Bold : Font.Normal
                    color: cell.selected ? Theme.onAccent : (cell.enabled ? Theme.palette.textPrimary : Theme.palette.textMuted)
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
                objectName: "date-picker-cancel"
                text: "Cancel"
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: dialog.close()
            }
        }
    }

    // A round arrow button of the month header.
    component MonthButton: AbstractButton {
        id: monthButton

        property string glyph
        property string tip

        implicitWidth: 32
        implicitHeight: 32
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.delay: 400
        ToolTip.text: tip
        Accessible.name: tip

        background: Rectangle {
            radius: 16
            color: monthButton.hovered && monthButton.enabled ? Theme.palette.fill : "transparent"
        }

        contentItem: IconLabel {
            glyph: monthButton.glyph
            size: 20
            color: monthButton.enabled ? Theme.palette.textSecondary : Theme.palette.textMuted
            opacity: monthButton.enabled ? 1 : 0.4
        }
    }
}
