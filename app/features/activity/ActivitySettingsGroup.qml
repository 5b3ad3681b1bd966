import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Activity
// "Suggested time entries" in the General pane: the switch for noting activity, and while it is on,
// whether Orvel may see which repository a window has open.
SettingsGroup {
    title: "Suggested time entries"
    footerText: "Once a minute while you are at the computer, Orvel notes the app in front, the git repository and branch of the file or folder it has open, and the domain of your browser tab. It keeps no window titles, file names, page addresses or content, and the notes are deleted after 7 days, or as soon as you switch this off. All of it stays on this computer and never leaves this computer — not in Orvel backups, not in sync. Work Day Replay uses it to suggest what untracked time was spent on; nothing is logged until you accept a suggestion."

    ActivitySettingsModel {
        id: activity
    }

    SettingsRow {
        objectName: "settings-activity-enabled"
        title: "Suggest entries from activity"
        subtitle: "App, repository and branch, and website domain"
        // Nothing to switch until the settings have arrived.
        trailing: Loader {
            active: activity.ready
            sourceComponent: Switch {
                objectName: "settings-activity-switch"
                checked: activity.enabled
                onToggled: activity.setEnabled(checked)
            }
        }
    }

    SettingsRow {
        objectName: "settings-activity-access"
        visible: activity.ready && activity.enabled
        title: "Accessibility access"
        subtitle: "Needed to see which repository a window has open"
        // Empty until the answer is known.
        trailing: Loader {
            sourceComponent: !activity.accessKnown ? null : activity.accessGranted ? allowedLabel : allowButton
        }
    }

    Component {
        id: allowedLabel

        Label {
            objectName: "settings-activity-allowed"
            text: "Allowed"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.body
            color: Theme.palette.textSecondary
        }
    }

    Component {
        id: allowButton

        DialogButton {
            objectName: "settings-activity-allow"
            text: "Allow…"
            outlined: true
            onClicked: activity.requestAccess()
        }
    }
}
