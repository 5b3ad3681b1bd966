import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel.Activity
import Orvel.TimeTracking
import Orvel
// The General pane: appearance, the working day, away detection and activity suggestions.
ColumnLayout {
    id: pane

    spacing: 0

    GeneralSettingsModel {
        id: general
    }

    SettingsGroup {
        title: "Appearance"

        SettingsRow {
            title: "Theme"
            subtitle: "Auto follows your system"
            trailing: ThemeSelector {
                mode: general.themeMode
                onChosen: mode => general.chooseTheme(mode)
            }
        }
    }

    SettingsGroup {
        title: "Working day"

        SettingsRow {
            title: "Business hours"
            subtitle: "Shapes the day view and day plan proposals"
            trailing: Row {
                NumberPicker {
                    objectName: "settings-start-hour"
                    width: 96
                    model: general.startHourOptions
                    value: general.startHour
                    onChosen: hour => general.chooseStartHour(hour)
                }

                IconLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 15 + 16
                    glyph: Icons.arrowForward
                    size: 15
                    color: Theme.palette.textMuted
                }

                NumberPicker {
                    objectName: "settings-end-hour"
                    width: 96
                    model: general.endHourOptions
                    value: general.endHour
                    onChosen: hour => general.chooseEndHour(hour)
                }
            }
        }

        SettingsRow {
            title: "Plan the week"
            subtitle: "Today asks from this day until the week is planned"
            trailing: NumberPicker {
                objectName: "settings-plan-week-day"
                width: 140
                model: general.planWeekdayOptions
                value: general.planWeekday
                onChosen: weekday => general.choosePlanWeekday(weekday)
            }
        }
    }

    AwaySettingsGroup {
        Layout.fillWidth: true
    }

    ActivitySettingsGroup {
        Layout.fillWidth: true
    }
}
