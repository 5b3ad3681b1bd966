import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.WeeklyPlanning
// Planning a week starts by looking back: the report of the week before, under the page's toolbar.
Item {
    id: screen

    objectName: "weekly-planning-screen"

    readonly property alias planningModel: planning

    WeeklyPlanningScreenModel {
        id: planning
    }

    SnackBarMessenger {
        id: messenger
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CalendarToolbar {
            Layout.fillWidth: true
            title: planning.title
            subtitle: planning.subtitle
            previousAction: () => planning.previousWeek()
            nextAction: () => planning.nextWeek()
            todayAction: () => planning.goToday()
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.palette.border
        }

        ScrollView {
            id: scroller

            objectName: "weekly-planning-list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                x: Math.max(16, (scroller.availableWidth - width) / 2)
                width: Math.min(scroller.availableWidth - 32, 820)
                spacing: 14

                Item {
                    implicitHeight: 10
                }

                Label {
                    objectName: "weekly-planning-report-heading"
                    text: planning.reportHeading
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 20
                    font.weight: Font.ExtraBold
                    color: Theme.palette.textPrimary
                    Layout.fillWidth: true
                }

                WeeklyReportView {
                    objectName: "weekly-report-view"
                    week: planning.reportWeek
                    messenger: messenger
                    Layout.fillWidth: true
                }

                Item {
                    implicitHeight: 24
                }
            }
        }
    }

    SnackBarHost {
        messenger: messenger
    }
}
