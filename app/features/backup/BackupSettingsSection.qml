import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Backup

// The Backup & Restore pane: where snapshots go, automatic backups, and backing up or restoring by hand.
// Restoring asks twice: once to pick a snapshot, once to confirm that local data is replaced.
ColumnLayout {
    id: section

    property SnackBarMessenger messenger: null

    spacing: 0

    BackupSettingsModel {
        id: backup
        messenger: section.messenger
        onPickerRequested: picker.open()
    }

    BusyIndicator {
        objectName: "backup-loading"
        visible: !backup.loaded
        running: visible
        Layout.alignment: Qt.AlignHCenter
    }

    RowLayout {
        objectName: "backup-freshness-warning"
        visible: backup.loaded && backup.warning.length > 0
        spacing: 8
        Layout.fillWidth: true
        Layout.bottomMargin: 12

        IconLabel {
            glyph: Icons.warning
            size: 18
            color: Theme.warning
        }
        Label {
            text: backup.warning
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            color: Theme.palette.textPrimary
            Layout.fillWidth: true
        }
    }

    // Created once the state is in, so the groups lay out their rows with it.
    Loader {
        active: backup.loaded
        Layout.fillWidth: true
        sourceComponent: ColumnLayout {
            spacing: 0

            SettingsGroup {
                title: "Destination"

                SettingsRow {
                    objectName: "backup-choose-folder"
                    title: backup.kind === "folder" && backup.folderPath.length > 0 ? backup.folderPath : "Choose a backup folder…"
                    enabled: !backup.busy
                    trailing: RadioButton {
                        checked: backup.kind === "folder" && backup.folderPath.length > 0
                        enabled: !backup.busy
                        onClicked: backup.chooseFolder()
                    }

                    // The whole option takes the click, not only its radio button.
                    OptionArea {
                        onClicked: backup.chooseFolder()
                    }
                }

                SettingsRow {
                    objectName: "backup-connect-drive"
                    title: backup.kind === "drive" ? "Google Drive" : "Connect Google Drive…"
                    enabled: !backup.busy
                    trailing: Row {
                        ToolButton {
                            objectName: "backup-drive-reconnect"
                            visible: backup.kind === "drive"
                            enabled: !backup.busy
                            ToolTip.visible: hovered
                            ToolTip.text: "Reconnect Google Drive"
                            contentItem: IconLabel {
                                glyph: Icons.refresh
                                size: 18
                                color: Theme.palette.textSecondary
                            }
                            onClicked: backup.connectDrive()
                        }
                        RadioButton {
                            checked: backup.kind === "drive"
                            enabled: !backup.busy
                            onClicked: backup.connectDrive()
                        }
                    }

                    OptionArea {
                        onClicked: backup.connectDrive()
                    }
                }

                SettingsRow {
                    title: "Back up automatically"
                    subtitle: backup.lastBackupText
                    trailing: Switch {
                        objectName: "backup-automatic-toggle"
                        checked: backup.automaticEnabled
                        enabled: !backup.busy
                        onToggled: backup.setAutomatic(checked)
                    }
                }
            }

            SettingsGroup {
                title: "Manual"

                SettingsRow {
                    title: "Back up now"
                    subtitle: "Saves a snapshot to the destination"
                    trailing: Button {
                        objectName: "backup-now"
                        text: "Back up"
                        enabled: backup.destinationSet && !backup.busy
                        font.family: Theme.fontFamily
                        onClicked: backup.backUpNow()
                    }
                }

                SettingsRow {
                    title: "Restore a backup"
                    subtitle: "Replaces all data on this device"
                    trailing: Button {
                        objectName: "backup-restore-open"
                        text: "Restore…"
                        enabled: backup.destinationSet && !backup.busy
                        font.family: Theme.fontFamily
                        onClicked: backup.openRestore()
                    }
                }
            }
        }
    }

    Dialog {
        id: picker
        objectName: "backup-restore-picker"

        property int chosen: -1

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(460, parent ? parent.width - 48 : 460)
        modal: true
        title: "Restore a backup"
        font: Theme.font
        Material.theme: Theme.dark ? Material.Dark : Material.Light
        Material.accent: Theme.accent
        Material.foreground: Theme.palette.textPrimary

        // Drawn like the app's other dialogs: an inherited Material background let the pane show through.
        Overlay.modal: Rectangle {
            color: Theme.dialogBarrier
        }
        background: Rectangle {
            radius: 18
            color: Theme.palette.surface
            border.width: Theme.dark ? 0.5 : 0
            border.color: Theme.palette.border

            BoxShadows {
                radius: 18
                layers: [Theme.palette.raisedShadow]
            }
        }
        // Material paints the title and button bars in its own dialog colour, square-cornered.
        header: Label {
            text: picker.title
            textFormat: Text.PlainText
            topPadding: 22
            leftPadding: 24
            rightPadding: 24
            font: Theme.headlineSmall
            color: Theme.palette.textPrimary
            elide: Label.ElideRight
        }

        footer: DialogButtonBox {
            standardButtons: DialogButtonBox.Cancel
            background: Item {}
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 12

            Label {
                text: "Restoring will replace all data on this device with the snapshot you pick. This cannot be undone."
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ListView {
                clip: true
                model: backup.snapshots
                implicitHeight: Math.min(contentHeight, 280)
                Layout.fillWidth: true
                delegate: ItemDelegate {
                    required property var modelData
                    required property int index
                    objectName: "backup-restore-r" + modelData.revision
                    width: ListView.view.width
                    contentItem: Column {
                        Label {
                            text: modelData.title
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            color: Theme.palette.textPrimary
                        }
                        Label {
                            text: modelData.subtitle
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.textSize.caption
                            color: Theme.palette.textMuted
                        }
                    }
                    onClicked: {
                        picker.chosen = index
                        confirm.revision = modelData.revision
                        confirm.open()
                    }
                }
            }
        }
    }

    Dialog {
        id: confirm
        objectName: "backup-restore-confirmation"

        property int revision: 0

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(420, parent ? parent.width - 48 : 420)
        modal: true
        title: "Replace all local data?"
        font: Theme.font
        Material.theme: Theme.dark ? Material.Dark : Material.Light
        Material.accent: Theme.accent
        Material.foreground: Theme.palette.textPrimary

        // Drawn like the app's other dialogs: an inherited Material background let the pane show through.
        Overlay.modal: Rectangle {
            color: Theme.dialogBarrier
        }
        background: Rectangle {
            radius: 18
            color: Theme.palette.surface
            border.width: Theme.dark ? 0.5 : 0
            border.color: Theme.palette.border

            BoxShadows {
                radius: 18
                layers: [Theme.palette.raisedShadow]
            }
        }
        // Material paints the title and button bars in its own dialog colour, square-cornered.
        header: Label {
            text: confirm.title
            textFormat: Text.PlainText
            topPadding: 22
            leftPadding: 24
            rightPadding: 24
            font: Theme.headlineSmall
            color: Theme.palette.textPrimary
            elide: Label.ElideRight
        }

        Label {
            anchors.fill: parent
            text: "This will replace everything on this device with revision " + confirm.revision + ". Local changes not already backed up will be lost."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
        }

        footer: DialogButtonBox {
            background: Item {}

            Button {
                text: "Cancel"
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "backup-restore-confirm"
                text: "Replace"
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }

        onAccepted: {
            picker.close()
            backup.restore(picker.chosen)
        }
    }

    // Under a destination row's texts (disabled with the row); the row's controls lie above it and keep
    // their clicks.
    component OptionArea: MouseArea {
        anchors.fill: parent
        z: -1
        cursorShape: Qt.PointingHandCursor
    }
}
