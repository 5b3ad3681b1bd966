import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Notes

// Edits a table in a grid of text fields on warm paper: rows and columns are added under the grid and
// removed from the header cell or the row's end. Closes with the table on screen ("Done") or nothing.
DialogFrame {
    id: dialog

    property var tableData
    property var result

    maxWidth: 560 + leftPadding + rightPadding

    NoteTableGridModel {
        id: grid

        tableData: dialog.tableData
    }

    component AddButton: AbstractButton {
        id: addButton

        leftPadding: 8
        rightPadding: 8
        topPadding: 4
        bottomPadding: 4
        implicitHeight: Math.max(30, implicitContentHeight + topPadding + bottomPadding)
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: text

        background: Rectangle {
            radius: 8
            color: addButton.down ? Theme.palette.fill : (addButton.hovered ? Theme.palette.fillSubtle : "transparent")
            border.width: addButton.visualFocus ? 2 : 0
            border.color: Theme.accent
        }

        contentItem: Row {
            spacing: 4

            IconLabel {
                glyph: Icons.add
                size: 16
                color: Theme.accent
                anchors.verticalCenter: parent.verticalCenter
            }

            Label {
                text: addButton.text
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.body, 700)
                color: Theme.accent
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    component RemoveButton: AbstractButton {
        id: removeButton

        property string tip

        implicitWidth: 22
        implicitHeight: 22
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        ToolTip.visible: hovered
        ToolTip.text: tip
        ToolTip.delay: 500
        Accessible.role: Accessible.Button
        Accessible.name: tip

        background: Rectangle {
            radius: 11
            color: removeButton.hovered ? Theme.paperHover : "transparent"
        }

        contentItem: IconLabel {
            glyph: Icons.close
            size: 14
            color: Theme.paperInkMuted
        }
    }

    contentItem: ColumnLayout {
        spacing: 14

        Label {
            objectName: "note-table-editor-title"
            Layout.fillWidth: true
            text: "Table"
            font: Theme.uiFont(Theme.textSize.titleLarge, 800)
            color: Theme.palette.textPrimary
        }

        // Scrolls only when the grid is taller than the window allows, so taps reach the cells at once.
        Flickable {
            id: scroller

            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: sheet.implicitHeight
            Layout.minimumHeight: Math.min(sheet.implicitHeight, 120)
            contentWidth: width
            contentHeight: sheet.implicitHeight
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            // Off while nothing scrolls: even unseen, a bar would take the presses meant for the
            // "Remove row" controls under it.
            ScrollBar.vertical: ScrollBar {
                policy: scroller.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            }

            Column {
                id: sheet

                width: scroller.width - (scroller.interactive ? 12 : 0)
                spacing: 6

                GridLayout {
                    id: cells

                    objectName: "note-table-editor-grid"
                    width: parent.width
                    columns: grid.columns + 1
                    rowSpacing: 0
                    columnSpacing: 0

                    Repeater {
                        model: grid

                        delegate: Item {
                            id: entry

                            required property int row
                            required property int column
                            required property string text
                            required property bool header
                            required property bool rowEnd

                            // Hovered or focused, the cell's row and column show their remove controls.
                            readonly property bool active: cellHover.hovered || (cellField ? cellField.activeFocus : false)
                            property TextArea cellField: null

                            Layout.fillWidth: !rowEnd
                            Layout.fillHeight: true
                            Layout.preferredWidth: rowEnd ? 24 : 1
                            implicitHeight: rowEnd ? 0 : Math.max(38, loader.implicitHeight)

                            HoverHandler {
                                id: cellHover
                            }

                            Loader {
                                id: loader

                                anchors.fill: parent
                                sourceComponent: entry.rowEnd ? rowEndComponent : cellComponent
                            }

                            Component {
                                id: cellComponent

                                Rectangle {
                                    implicitHeight: field.implicitHeight
                                    color: entry.header ? grid.headerColor : grid.rowColor
                                    border.width: 0.5
                                    border.color: Theme.paperRule

                                    TextArea {
                                        id: field

                                        objectName: "note-table-cell-" + entry.row + "-" + entry.column
                                        width: parent.width
                                        text: entry.text
                                        textFormat: TextEdit.PlainText
                                        wrapMode: TextEdit.Wrap
                                        selectByMouse: true
                                        leftPadding: 10
                                        topPadding: 8
                                        bottomPadding: 8
                                        rightPadding: entry.header && grid.canRemoveColumn ? 2 + 22 : 10
                                        font: Theme.uiFont(Theme.textSize.bodyLarge, entry.header ? 700 : 500)
                                        color: Theme.paperInk
                                        selectionColor: Theme.paperSelection
                                        selectedTextColor: Theme.paperInk
                                        background: null
                                        cursorDelegate: Rectangle {
                                            width: 2
                                            color: Theme.accent
                                            visible: field.cursorVisible
                                        }
                                        Component.onCompleted: entry.cellField = field
                                        onTextChanged: grid.setCell(entry.row, entry.column, text)
                                    }

                                    RemoveButton {
                                        objectName: "note-table-remove-column-" + entry.column
                                        visible: entry.header && grid.canRemoveColumn && (entry.active || hovered)
                                        anchors.right: parent.right
                                        anchors.rightMargin: 2
                                        anchors.verticalCenter: parent.verticalCenter
                                        tip: "Remove column"
                                        onClicked: grid.deleteColumn(entry.column)
                                    }
                                }
                            }

                            Component {
                                id: rowEndComponent

                                Item {
                                    RemoveButton {
                                        objectName: "note-table-remove-row-" + entry.row
                                        visible: entry.row > 0 && grid.canRemoveRow
                                        // Faded rather than hidden, so a press that moves hover or focus
                                        // away from the cells still lands.
                                        opacity: rowWatch.active || hovered ? 1 : 0
                                        anchors.centerIn: parent
                                        tip: "Remove row"
                                        onClicked: grid.deleteRow(entry.row)
                                    }
                                }
                            }

                            // Whether any cell of this row is hovered or focused.
                            QtObject {
                                id: rowWatch

                                readonly property bool active: {
                                    if (!entry.rowEnd)
                                        return false
                                    for (let i = 0; i < cells.children.length; ++i) {
                                        const other = cells.children[i]
                                        if (other.row === entry.row && !other.rowEnd && other.active)
                                            return true
                                    }
                                    return cellHover.hovered
                                }
                            }
                        }
                    }
                }

                Row {
                    spacing: 8

                    AddButton {
                        objectName: "note-table-add-row"
                        text: "Add row"
                        onClicked: grid.addRow()
                    }

                    AddButton {
                        objectName: "note-table-add-column"
                        text: "Add column"
                        onClicked: grid.addColumn()
                    }
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            DialogButton {
                objectName: "note-table-editor-cancel"
                text: "Cancel"
                onClicked: dialog.close()
            }

            DialogButton {
                objectName: "note-table-editor-done"
                text: "Done"
                filled: true
                onClicked: {
                    dialog.result = grid.result()
                    dialog.close()
                }
            }
        }
    }
}
