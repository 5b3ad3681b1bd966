import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.AiAssist

// The AI Assist pane: the master switch, whether the on-device model can run, a switch per suggestion
// with what it reads, and what project routing filed in the last week. A switch whose write fails says so
// in the messenger's snack bar.
ColumnLayout {
    id: section

    property SnackBarMessenger messenger: null

    spacing: 0

    AiAssistSettingsModel {
        id: ai
        messenger: section.messenger
    }

    SettingsGroup {
        SettingsRow {
            objectName: "ai-assist-master"
            title: "AI suggestions"
            subtitle: ai.masterSubtitle
            trailing: Switch {
                objectName: "ai-assist-master-switch"
                enabled: ai.ready
                checked: ai.masterOn
                onToggled: {
                    ai.setMasterEnabled(checked)
                    // The model shows the chosen value until the write lands, and the stored one if it fails.
                    checked = Qt.binding(() => ai.masterOn)
                }
            }
        }

        SettingsRow {
            objectName: "on-device-model-status"
            // While the model is being asked, the row is left out.
            visible: ai.statusKnown
            title: "On-device model"
            // The row gives the width and the text wraps to it: no width of its own to ask for.
            detail: Item {
                implicitHeight: statusText.implicitHeight

                Label {
                    id: statusText
                    objectName: "on-device-model-status-text"
                    width: parent.width
                    text: ai.statusText
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.caption
                    lineHeight: 1.35
                    color: ai.modelAvailable ? Theme.palette.textMuted : Theme.warning
                }
            }
        }
    }

    SettingsGroup {
        title: "Features"

        readonly property Label tally: Label {
            objectName: "project-routing-tally"
            text: ai.tallyText
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.caption
            lineHeight: 1.35
            color: Theme.palette.textMuted
        }
        footer: ai.tallyText.length > 0 ? tally : null

        Repeater {
            model: ai.features

            SettingsRow {
                id: featureRow

                required property int index
                required property string name
                required property string label
                required property string description
                required property string locality
                required property string disclosure
                required property bool on
                required property bool editable

                objectName: "ai-feature-" + name
                title: label
                subtitle: description
                // Drawn disabled while the master switch is off; the value stays as it was.
                enabled: editable
                // The row gives the width and the disclosure wraps to it.
                detail: Item {
                    implicitHeight: featureDetail.implicitHeight
                    opacity: featureRow.enabled ? 1 : 0.6

                Column {
                    id: featureDetail
                    width: parent.width
                    spacing: 4

                    Row {
                        spacing: 5

                        IconLabel {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: Icons.lock
                            size: 12
                            color: Theme.palette.textSecondary
                        }

                        Label {
                            text: featureRow.locality
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.textSize.caption
                            font.weight: Font.DemiBold
                            color: Theme.palette.textSecondary
                        }
                    }

                    Label {
                        width: parent.width
                        text: featureRow.disclosure
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.caption
                        lineHeight: 1.35
                        color: Theme.palette.textMuted
                    }
                }
                }
                trailing: Switch {
                    objectName: "ai-feature-switch-" + featureRow.name
                    checked: featureRow.on
                    onToggled: {
                        ai.setFeatureEnabled(featureRow.index, checked)
                        checked = Qt.binding(() => featureRow.on)
                    }
                }
            }
        }
    }
}
