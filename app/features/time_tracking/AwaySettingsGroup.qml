import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.TimeTracking
// "Away from your computer" in the General pane. Shows nothing until the settings row has arrived.
ColumnLayout {
    spacing: 0

    AwaySettingsModel {
        id: away
    }

    // Created once there is something to show (a layout shown late would keep its hidden height).
    Loader {
        active: away.ready
        Layout.fillWidth: true

        sourceComponent: SettingsGroup {
            title: Wording.of("Away from your Mac")
            footerText: "When you come back, Orvel asks whether the time was a break, a meeting, or still the task — so the timeline shows the day you actually had. If Orvel is behind other apps, a notification says it is waiting. A shorter lock or sleep stays on the task."

            SettingsRow {
                title: "Pause the timer while away"
                subtitle: Wording.of("When the Mac goes idle, locks, or sleeps")
                trailing: Switch {
                    objectName: "settings-away-enabled"
                    checked: away.detectionEnabled
                    onToggled: away.setDetectionEnabled(checked)
                }
            }

            SettingsRow {
                title: "Away after"
                subtitle: "How long without input counts as away"
                enabled: away.detectionEnabled
                trailing: NumberPicker {
                    objectName: "settings-away-threshold"
                    width: 110
                    model: away.thresholdOptions
                    value: away.thresholdMinutes
                    onChosen: minutes => away.chooseThreshold(minutes)
                }
            }
        }
    }
}
