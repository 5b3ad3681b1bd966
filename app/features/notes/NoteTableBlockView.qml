import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Notes

// A table in the note body, read-only, on shades of the note's paper. A tap on it or "Edit table" opens
// the table editor.
Item {
    id: view

    property NoteEditorController controller
    property int offset: -1
    property var embedData

    readonly property NoteTableBlockModel table: NoteTableBlockModel {
        controller: view.controller
        offset: view.offset
        embedData: view.embedData
        paper: view.NotePaperColor.color
        hasPaper: view.NotePaperColor.hasColor
        surface: Theme.palette.surface
    }

    implicitHeight: column.implicitHeight + 16

    Column {
        id: column

        y: 8
        width: parent.width
        spacing: 6

        Item {
            width: parent.width
            height: grid.implicitHeight

            GridLayout {
                id: grid

                objectName: "note-table-grid"
                width: parent.width
                columns: Math.max(1, view.table.columnCount)
                rowSpacing: 0
                columnSpacing: 0

                Repeater {
                    model: view.table.cells

                    Rectangle {
                        required property string modelData
                        required property int index

                        readonly property bool header: index < view.table.columnCount

                        objectName: "note-table-cell"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredWidth: 1
                        implicitHeight: cellText.implicitHeight + 16
                        color: header ? view.table.headerColor : view.table.rowColor
                        border.width: 0.5
                        border.color: Theme.palette.border

                        Text {
                            id: cellText

                            x: 10
                            y: 8
                            width: parent.width - 20
                            text: parent.modelData
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            font: Theme.uiFont(Theme.textSize.bodyLarge, parent.header ? 700 : 500)
                            lineHeight: 1.3
                            color: Theme.palette.textPrimary
                        }
                    }
                }
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: view.table.edit()
            }
        }

        Button {
            objectName: "note-table-edit"
            flat: true
            focusPolicy: Qt.NoFocus
            text: "Edit table"
            icon.width: 16
            icon.height: 16
            leftPadding: 8
            rightPadding: 10
            topPadding: 4
            bottomPadding: 4
            implicitHeight: 30
            font: Theme.uiFont(Theme.textSize.body, 600)
            contentItem: Row {
                spacing: 6

                IconLabel {
                    glyph: Icons.edit
                    size: 15
                    color: Theme.palette.textSecondary
                    anchors.verticalCenter: parent.verticalCenter
                }

                Label {
                    text: "Edit table"
                    font: Theme.uiFont(Theme.textSize.body, 600)
                    color: Theme.palette.textSecondary
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            onClicked: view.table.edit()
        }
    }
}
