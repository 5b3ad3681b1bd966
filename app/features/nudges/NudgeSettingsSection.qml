import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Nudges
// The Nudges pane: quiet mode, one switch per nudge and the clock-in delay. Empty until the settings
// row has arrived.
ColumnLayout {
    spacing: 0

    NudgeSettingsModel {
        id: nudges
    }

    // Created once there is something to show (a layout shown late would keep its hidden height).
    Loader {
        active: nudges.ready
        Layout.fillWidth: true

        sourceComponent: ColumnLayout {
            spacing: 0

            SettingsGroup {
                objectName: "settings-nudges-quiet-group"
                title: "Quiet mode"

                SettingsRow {
                    objectName: "settings-nudges-quiet"
                    title: "Pause all nudges"
                    subtitle: "Keeps your choices below for when you turn it off"
                    trailing: Switch {
                        objectName: "settings-nudges-quiet-switch"
                        checked: nudges.quiet
                        onToggled: nudges.setQuiet(checked)
                    }
                }
            }

            Item {
                implicitHeight: 6
            }

            SettingsGroup {
                objectName: "settings-nudges-group"
                title: "Nudges"
                footerText: nudges.footnote

                Repeater {
                    model: [
                        { kind: "overEstimate", title: "Over estimate", subtitle: "When the running task is 15m past its estimate" },
                        { kind: "preStandup", title: "Before standup", subtitle: "10m before a standup, with your standup draft" },
                        { kind: "endOfDay", title: "End-of-day wrap-up", subtitle: "When business hours end on a day you clocked in; opens Work Day Replay" },
                        { kind: "clockIn", title: "Clock-in nudge", subtitle: "On weekdays, if no work session has started" }
                    ]

                    SettingsRow {
                        required property var modelData

                        objectName: "settings-nudges-" + modelData.kind
                        title: modelData.title
                        subtitle: modelData.subtitle
                        enabled: nudges.kindsEnabled
                        trailing: Switch {
                            objectName: "settings-nudges-" + modelData.kind + "-switch"
                            checked: nudges[modelData.kind]
                            onToggled: nudges.setKindEnabled(modelData.kind, checked)
                        }
                    }
                }

                SettingsRow {
                    objectName: "settings-nudges-delay"
                    title: "Nudge after"
                    subtitle: "How long after business hours begin"
                    enabled: nudges.delayEnabled
                    trailing: NumberPicker {
                        objectName: "settings-nudges-delay-picker"
                        width: 110
                        model: nudges.delayOptions
                        value: nudges.clockInDelayMinutes
                        onChosen: minutes => nudges.chooseDelay(minutes)
                    }
                }
            }
        }
    }
}
