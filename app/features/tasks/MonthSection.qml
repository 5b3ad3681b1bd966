import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Tasks
// One month of the month list: its name, the weekday header and the six-week grid. It follows the data
// of its own six weeks; chips open their editors, cells take dropped tasks.
Item {
    id: section

    required property var month
    property var selected
    property var today
    property SnackBarMessenger messenger: null
    property MeetingActions meetingActions: null
    signal select(var day)
    signal openTask(string taskId)
    signal openWeekReport(var sunday)
    readonly property alias viewModel: sectionModel

    objectName: "month-section-" + sectionModel.title

    MonthSectionModel {
        id: sectionModel
        month: section.month
        selected: section.selected
        messenger: section.messenger
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.bottomMargin: 16
        spacing: 0

        Label {
            objectName: "month-section-title"
            Layout.fillWidth: true
            leftPadding: 2
            rightPadding: 2
            bottomPadding: 8
            text: sectionModel.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.subtitle
            font.weight: 800
            color: Theme.palette.textPrimary
        }

        ScheduleFilterEmptyNotice {
            visible: sectionModel.showsEmptyNotice
        }

        Row {
            Layout.fillWidth: true
            Layout.bottomMargin: 6

            Repeater {
                model: ["SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"]

                Label {
                    required property string modelData
                    required property int index
                    width: section.width / 7
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.label
                    font.weight: 700
                    font.letterSpacing: 0.5
                    color: index === 0 || index === 6 ? Theme.palette.textFaint : Theme.palette.textMuted
                }
            }
        }

        Rectangle {
            id: card
            objectName: "month-grid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 12
            color: Theme.palette.surface
            border.width: 0.5
            border.color: Theme.palette.hairline
            clip: true

            Column {
                anchors.fill: parent

                Repeater {
                    model: 6

                    Item {
                        id: week

                        required property int index
                        readonly property var cells: sectionModel.cells.slice(index * 7, index * 7 + 7)

                        objectName: "month-week-" + index
                        width: card.width
                        height: card.height / 6

                        HoverHandler {
                            id: weekHover
                        }

                        Row {
                            anchors.fill: parent

                            Repeater {
                                model: week.cells

                                MonthCell {
                                    width: week.width / 7
                                    height: week.height
                                    today: section.today
                                    meetingActions: section.meetingActions
                                    onSelect: day => section.select(day)
                                    onOpenTask: taskId => section.openTask(taskId)
                                    onDropTask: (task, day) => sectionModel.dropTask(task, day)
                                    onEditSession: day => sectionModel.editSession(day)
                                    onLocationMenu: (day, position) => sectionModel.showWorkingLocationMenu(day, position)
                                }
                            }
                        }

                        RoundButton {
                            objectName: "week-report"
                            anchors.top: parent.top
                            anchors.right: parent.right
                            anchors.margins: 2
                            visible: weekHover.hovered && week.cells.length > 0
                            width: 22
                            height: 22
                            padding: 4
                            Material.elevation: 1
                            Material.background: Theme.palette.surface
                            ToolTip.visible: hovered
                            ToolTip.delay: 400
                            ToolTip.text: "Weekly report"
                            Accessible.name: "Weekly report"
                            contentItem: IconLabel {
                                glyph: String.fromCodePoint(0xe85c) // assessment
                                size: 14
                                color: Theme.palette.textMuted
                            }
                            onClicked: section.openWeekReport(week.cells[0].day)
                        }
                    }
                }
            }
        }
    }
}
