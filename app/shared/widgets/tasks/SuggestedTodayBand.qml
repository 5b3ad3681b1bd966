import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// "Suggested for today": the backlog tasks the day plan proposes, each with "Schedule for today" and
// "Not today". Absent with the feature off or nothing left to suggest; a placeholder while it runs.
Item {
    id: band

    property real leftMargin: 12
    property real topMargin: 0
    property real rightMargin: 12
    property real bottomMargin: 12
    property alias messenger: bandModel.messenger
    readonly property alias viewModel: bandModel

    objectName: "suggested-today-band"
    visible: bandModel.shown
    implicitHeight: visible ? shell.implicitHeight + topMargin + bottomMargin : 0

    SuggestedTodayBandModel {
        id: bandModel
        // The proposal runs once the band has been drawn.
        onAttachedChanged: if (attached)
            Qt.callLater(bandModel.ensureProposal)
    }

    Rectangle {
        id: shell
        x: band.leftMargin
        y: band.topMargin
        width: band.width - band.leftMargin - band.rightMargin
        implicitHeight: column.implicitHeight + 18
        radius: 12
        color: Theme.palette.suggestionBand

        ColumnLayout {
            id: column
            x: 10
            y: 8
            width: parent.width - 20
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                spacing: 6

                IconLabel {
                    glyph: Icons.aiAssist
                    size: 13
                    color: Theme.accentInk
                }

                Label {
                    Layout.fillWidth: true
                    text: "Suggested for today"
                    elide: Text.ElideRight
                    font: Theme.uiFont(Theme.textSize.caption, 700)
                    color: Theme.palette.textMuted
                }

                AbstractButton {
                    objectName: "day-plan-dismiss-all"
                    visible: bandModel.rows.length > 0
                    leftPadding: 6
                    rightPadding: 6
                    topPadding: 2
                    bottomPadding: 2
                    text: "Not today"
                    contentItem: Label {
                        text: parent.text
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.label
                        font.weight: 700
                        color: Theme.accentInk
                    }
                    onClicked: bandModel.dismissAll()
                }
            }

            Label {
                objectName: "day-plan-placeholder"
                visible: bandModel.rows.length === 0
                Layout.topMargin: 6
                text: "Reading your backlog…"
                font: Theme.uiFont(Theme.textSize.caption, 400)
                color: Theme.palette.textFaint
            }

            Repeater {
                model: bandModel.rows

                ScheduleTaskDragSource {
                    id: row

                    required property var modelData

                    objectName: "day-plan-row-" + modelData.id
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    implicitHeight: box.implicitHeight
                    payload: TaskDrag.payload(modelData.id, modelData.title, modelData.color)

                    Rectangle {
                        id: box
                        width: row.width
                        implicitHeight: line.implicitHeight + 10
                        radius: 8
                        color: Theme.palette.surface
                        border.width: 0.5
                        border.color: Theme.palette.hairline

                        RowLayout {
                            id: line
                            anchors.fill: parent
                            anchors.leftMargin: 8
                            anchors.rightMargin: 4
                            anchors.topMargin: 5
                            anchors.bottomMargin: 5
                            spacing: 0

                            Rectangle {
                                implicitWidth: 6
                                implicitHeight: 6
                                radius: 3
                                color: row.modelData.color
                            }

                            Label {
                                Layout.fillWidth: true
                                Layout.leftMargin: 7
                                text: row.modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.textSize.caption
                                font.weight: 600
                                color: Theme.palette.textPrimary
                            }

                            SuggestionAction {
                                objectName: "day-plan-accept-" + row.modelData.id
                                glyph: String.fromCodePoint(0xe614) // event_available
                                tip: "Schedule for today"
                                tone: Theme.accentInk
                                onClicked: bandModel.accept(row.modelData.id)
                            }

                            SuggestionAction {
                                objectName: "day-plan-dismiss-" + row.modelData.id
                                glyph: Icons.close
                                tip: "Not today"
                                tone: Theme.palette.textFaint
                                onClicked: bandModel.dismiss(row.modelData.id)
                            }
                        }
                    }
                }
            }
        }
    }
}
