import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// A status draft to edit and copy; nothing is sent. Opened by showStatusUpdateDialog on the root
// navigator with a title and the draft; the dialog keeps its own copy of the text.
DialogFrame {
    id: dialog

    property string title
    property string text

    maxWidth: 640

    StatusUpdateDialogModel {
        id: draft

        Component.onCompleted: text = dialog.text
    }

    contentItem: ColumnLayout {
        spacing: 0

        Label {
            objectName: "status-update-title"
            text: dialog.title
            textFormat: Text.PlainText
            font: Theme.uiFont(Theme.textSize.dialogTitle, 800)
            color: Theme.palette.textPrimary
            Layout.fillWidth: true
        }

        Label {
            objectName: "status-update-explanation"
            text: draft.explanation
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.uiFont(Theme.textSize.caption, 500)
            color: Theme.palette.textSecondary
            Layout.fillWidth: true
            Layout.topMargin: 6
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 14
            Layout.preferredHeight: 320
            Layout.minimumHeight: 80

            TextArea {
                objectName: "status-update-text"
                text: draft.text
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                selectByMouse: true
                padding: 12
                font: Theme.monoFont(Theme.textSize.body, 500)
                color: Theme.palette.textPrimary
                background: Rectangle {
                    radius: 10
                    color: Theme.palette.fillSubtle
                    border.width: 1
                    border.color: Theme.palette.border
                }
                onTextChanged: draft.text = text
            }
        }

        RowLayout {
            spacing: 4
            Layout.fillWidth: true
            Layout.topMargin: 14

            Item {
                Layout.fillWidth: true
            }

            DialogButton {
                objectName: "status-update-close"
                text: "Close"
                onClicked: dialog.close()
            }

            DialogButton {
                id: copyButton

                objectName: "status-update-copy"
                text: draft.copyLabel
                filled: true
                onClicked: draft.copy()
                contentItem: Row {
                    spacing: 6

                    IconLabel {
                        glyph: draft.copied ? Icons.check : Icons.copy
                        size: 16
                        color: Theme.onAccent
                        anchors.verticalCenter: parent.verticalCenter
                    }

                    Label {
                        text: copyButton.text
                        textFormat: Text.PlainText
                        font: Theme.uiFont(Theme.textSize.bodyLarge, 700)
                        color: Theme.onAccent
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }
}
