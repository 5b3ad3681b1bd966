import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Today
// The work-day clock: a button that starts, stops or edits the day, and what the day is so far. The
// compact form keeps one line; before the day starts a click on the words starts it too, and once there
// is a day a double click on them edits the times.
RowLayout {
    id: control

    required property DayPlannerScreenModel screen
    property bool compact: false

    objectName: "work-session-control"
    spacing: 6

    ToolButton {
        objectName: "work-session-button"
        implicitWidth: 34
        implicitHeight: 34
        padding: 0
        ToolTip.visible: hovered
        ToolTip.delay: 400
        ToolTip.text: control.screen.workTooltip
        Accessible.name: control.screen.workTooltip
        onClicked: control.screen.workButton()
        contentItem: IconLabel {
            glyph: control.screen.workState === DayPlannerScreenModel.WorkDayOpen ? Icons.stop
                 : control.screen.workState === DayPlannerScreenModel.WorkDayEnded ? Icons.edit : Icons.play
            size: 20
            color: control.screen.workState === DayPlannerScreenModel.WorkDayOpen ? Theme.error : Theme.accent
        }
    }

    Item {
        id: texts

        Layout.fillWidth: !control.compact
        implicitWidth: control.compact ? compactLabel.implicitWidth : fullColumn.implicitWidth
        implicitHeight: control.compact ? compactLabel.implicitHeight : fullColumn.implicitHeight

        Label {
            id: compactLabel
            objectName: "work-session-compact"
            visible: control.compact
            anchors.verticalCenter: parent.verticalCenter
            text: control.screen.workCompact
            textFormat: Text.PlainText
            font: Theme.monoFont(Theme.textSize.caption, 600)
            color: Theme.palette.textSecondary
        }

        ColumnLayout {
            id: fullColumn
            visible: !control.compact
            width: parent.width
            spacing: 1

            Label {
                objectName: "work-session-title"
                text: control.screen.workTitle
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.bodyLarge
                font.weight: 700
                color: Theme.palette.textPrimary
            }

            Label {
                objectName: "work-session-detail"
                text: control.screen.workDetail
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.caption
                color: Theme.palette.textSecondary
            }
        }

        HoverHandler {
            id: textHover
            enabled: control.screen.workEditable
        }

        ToolTip.visible: textHover.hovered
        ToolTip.delay: 600
        ToolTip.text: "Double-click to edit times"

        TapHandler {
            enabled: control.screen.workEditable
            onDoubleTapped: control.screen.editWorkSession()
        }

        TapHandler {
            enabled: control.screen.workState === DayPlannerScreenModel.NoWorkDay
            cursorShape: Qt.PointingHandCursor
            onTapped: control.screen.workButton()
        }
    }
}
