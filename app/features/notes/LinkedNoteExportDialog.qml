import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// Asks how to export a note with the notes it links to: closes with { format, direction, output }, or
// without a result on "Cancel".
Popup {
    id: dialog

    property var result
    property string format: "markdown"
    property string direction: "outbound"
    property string output: "combined"

    objectName: "linked-export-dialog"
    modal: true
    focus: true
    padding: 24
    width: Math.min(380 + 48, (parent ? parent.width : 428) - 48)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    Material.theme: Theme.dark ? Material.Dark : Material.Light

    Overlay.modal: Rectangle {
        color: Theme.dialogBarrier
    }

    background: Rectangle {
        radius: 14
        color: Theme.palette.surface
    }

    component FieldLabel: Label {
        textFormat: Text.PlainText
        Layout.topMargin: 16
        Layout.bottomMargin: 6
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.body
        font.weight: Font.Bold
        color: Theme.palette.textPrimary
    }

    contentItem: ColumnLayout {
        spacing: 0

        Label {
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            text: "Export linked notes"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.dialogTitle
            font.weight: Font.ExtraBold
            color: Theme.palette.textPrimary
        }

        Label {
            Layout.fillWidth: true
            text: "Includes this note and every note it links to."
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.bodyLarge
            color: Theme.palette.textSecondary
        }

        FieldLabel {
            text: "Format"
        }

        SegmentedToggle {
            objectName: "linked-export-format"
            options: [{ value: "markdown", label: "Markdown" }, { value: "html", label: "HTML" }, { value: "pdf", label: "PDF" }]
            selected: dialog.format
            onPicked: value => dialog.format = value
        }

        FieldLabel {
            text: "Links to follow"
        }

        SegmentedToggle {
            objectName: "linked-export-direction"
            options: [{ value: "outbound", label: "Outbound only" }, { value: "both", label: "Include backlinks" }]
            selected: dialog.direction
            onPicked: value => dialog.direction = value
        }

        FieldLabel {
            text: "Output"
        }

        SegmentedToggle {
            objectName: "linked-export-output"
            options: [{ value: "combined", label: "Combined document" }, { value: "separate", label: "Separate files" }]
            selected: dialog.output
            onPicked: value => dialog.output = value
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 24
            spacing: 8

            Button {
                objectName: "linked-export-cancel"
                text: "Cancel"
                flat: true
                onClicked: dialog.close()
            }

            Button {
                objectName: "linked-export-confirm"
                text: "Export"
                highlighted: true
                Material.accent: Theme.accent
                onClicked: {
                    dialog.result = { format: dialog.format, direction: dialog.direction, output: dialog.output }
                    dialog.close()
                }
            }
        }
    }
}
