import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.QuickCapture

// The Quick Capture pane: the global shortcut as key caps, and whether the desktop let Orvel have it.
ColumnLayout {
    id: section

    spacing: 8

    QuickCaptureShortcutStatus {
        id: shortcut
    }

    SettingsGroup {
        Layout.fillWidth: true

        SettingsRow {
            objectName: "quick-capture-shortcut"
            title: "Global shortcut"
            trailing: Row {
                spacing: 6

                Repeater {
                    model: ["Ctrl", "Alt", "Space"]

                    Rectangle {
                        required property string modelData

                        implicitWidth: Math.max(28, cap.implicitWidth + 16)
                        implicitHeight: 26
                        radius: 6
                        color: Theme.palette.fillSubtle
                        border.width: Theme.hairline
                        border.color: Theme.palette.border

                        Label {
                            id: cap

                            anchors.centerIn: parent
                            text: parent.modelData
                            textFormat: Text.PlainText
                            font: Theme.uiFont(Theme.textSize.caption, 600)
                            color: Theme.palette.textPrimary
                        }
                    }
                }
            }
        }
    }

    SettingsStatusLine {
        objectName: "quick-capture-shortcut-status"
        visible: shortcut.text !== ""
        text: shortcut.text
        color: shortcut.state === QuickCaptureShortcutStatus.Active ? Theme.success
             : shortcut.state === QuickCaptureShortcutStatus.Unavailable ? Theme.error : Theme.palette.textMuted
        textColor: shortcut.state === QuickCaptureShortcutStatus.Active ? Theme.success
                 : shortcut.state === QuickCaptureShortcutStatus.Unavailable ? Theme.error : Theme.palette.textMuted
        Layout.fillWidth: true
        Layout.leftMargin: 4
    }
}
