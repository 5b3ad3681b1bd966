import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// "Link a note": lists every note except the ones to leave out; picking one closes the dialog with it.
//
//   NotePickerDialog { id: picker; excludeIds: [task.noteId]; onPicked: (id, title) => editor.link(id) }
//   … picker.open()
Popup {
    id: dialog

    property var excludeIds: []
    signal picked(string noteId, string title)

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    width: Math.min(420, (parent ? parent.width : 420) - 48)
    height: Math.min(implicitHeight, 520, (parent ? parent.height : 520) - 48)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    font.family: Theme.fontFamily
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent

    Overlay.modal: Rectangle {
        color: Theme.dialogBarrier
    }

    background: Rectangle {
        radius: 18
        color: Theme.palette.surface

        BoxShadows {
            radius: 18
            layers: [Theme.palette.raisedShadow]
        }
    }

    contentItem: Loader {
        active: dialog.visible
        sourceComponent: ColumnLayout {
            spacing: 0

            NotePickerModel {
                id: picker

                excludeIds: dialog.excludeIds
            }

            Item {
                Layout.fillWidth: true
                implicitHeight: header.implicitHeight + 16 + 14

                RowLayout {
                    id: header

                    anchors.fill: parent
                    anchors.leftMargin: 18
                    anchors.rightMargin: 14
                    anchors.topMargin: 16
                    anchors.bottomMargin: 14

                    Label {
                        text: "Link a note"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.sheetTitle
                        font.weight: Font.ExtraBold
                        lineHeight: 1.1
                        color: Theme.palette.textPrimary
                        Layout.fillWidth: true
                    }

                    AbstractButton {
                        implicitWidth: 28
                        implicitHeight: 28
                        ToolTip.visible: hovered
                        ToolTip.delay: 400
                        ToolTip.text: "Close"
                        Accessible.name: "Close"
                        hoverEnabled: true
                        onClicked: dialog.close()
                        background: Rectangle {
                            radius: 8
                            color: Theme.palette.fill
                        }
                        contentItem: IconLabel {
                            glyph: Icons.close
                            size: 16
                            color: Theme.palette.textSecondary
                        }
                    }
                }

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: Theme.hairline
                    color: Theme.palette.hairline
                }
            }

            BusyIndicator {
                visible: picker.status === NotePickerModel.Loading
                running: visible
                implicitWidth: 16 + 48
                implicitHeight: 16 + 48
                padding: 24
                Layout.alignment: Qt.AlignHCenter
            }

            Label {
                visible: picker.status === NotePickerModel.Error || picker.status === NotePickerModel.Empty
                text: picker.status === NotePickerModel.Error ? "Notes unavailable" : "No notes yet"
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.body
                color: Theme.palette.textMuted
                padding: 24
                Layout.fillWidth: true
            }

            ListView {
                visible: picker.status === NotePickerModel.Ready
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitHeight: contentHeight + 12
                topMargin: 6
                bottomMargin: 6
                clip: true
                model: picker.notes

                delegate: ItemDelegate {
                    required property string noteId
                    required property string title

                    width: ListView.view.width
                    leftPadding: 18
                    rightPadding: 18
                    onClicked: {
                        dialog.picked(noteId, title)
                        dialog.close()
                    }
                    contentItem: RowLayout {
                        spacing: 14

                        IconLabel {
                            glyph: Icons.note
                            size: 18
                            color: Theme.palette.textSecondary
                        }

                        Label {
                            text: title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.textSize.bodyLarge
                            color: Theme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
    }
}
