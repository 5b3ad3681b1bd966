import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.WeeklyPlanning
// The invitation on Today to plan the week: "Start" opens the planner on the week, the close button skips
// it (with an undo). Shown only while PlanWeekPromptCardModel offers a week.
Item {
    id: card

    property alias messenger: prompt.messenger
    readonly property alias viewModel: prompt

    objectName: "plan-week-prompt-card"
    Layout.fillWidth: true
    visible: prompt.shown
    // From the model, not from `visible`: the slot around the card shows only once the card has height.
    implicitHeight: prompt.shown ? panel.implicitHeight : 0

    PlanWeekPromptCardModel {
        id: prompt
    }

    Rectangle {
        id: panel

        objectName: "plan-week-prompt-panel"
        width: card.width
        implicitHeight: row.implicitHeight + 24
        radius: 12
        color: Theme.palette.surface
        border.width: Theme.hairline
        border.color: Theme.palette.border

        RowLayout {
            id: row

            x: 14
            y: 12
            width: parent.width - 22
            spacing: 12

            Rectangle {
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: 36
                implicitHeight: 36
                radius: 10
                color: Theme.palette.accentSoft

                IconLabel {
                    anchors.centerIn: parent
                    glyph: Icons.plan
                    size: 20
                    color: Theme.accent
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 1

                Label {
                    objectName: "plan-week-prompt-title"
                    Layout.fillWidth: true
                    text: prompt.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Theme.uiFont(Theme.textSize.subtitle, 700)
                    color: Theme.palette.textPrimary
                }

                Label {
                    objectName: "plan-week-prompt-text"
                    Layout.fillWidth: true
                    text: prompt.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Theme.uiFont(Theme.textSize.body, 500)
                    color: Theme.palette.textSecondary
                }
            }

            DialogButton {
                objectName: "plan-week-start"
                Layout.alignment: Qt.AlignVCenter
                filled: true
                text: prompt.startLabel
                onClicked: prompt.start()
            }

            ToolButton {
                objectName: "plan-week-skip"
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: 36
                implicitHeight: 36
                padding: 0
                ToolTip.visible: hovered
                ToolTip.delay: 400
                ToolTip.text: prompt.skipTooltip
                Accessible.name: prompt.skipTooltip
                onClicked: prompt.skip()
                contentItem: IconLabel {
                    glyph: Icons.close
                    size: 20
                    color: Theme.palette.textSecondary
                }
            }
        }
    }
}
