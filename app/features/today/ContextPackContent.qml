import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Today
// The flyout's body: the header with the task and its project, then the empty state or the sections.
// Every text from rows and services is plain text.
Item {
    id: root

    required property ContextPackPanelModel panel

    objectName: "context-pack-content"
    implicitHeight: column.implicitHeight + 12

    ColumnLayout {
        id: column
        x: 16
        y: 12
        width: root.width - 32
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Label {
                text: "CONTEXT"
                textFormat: Text.PlainText
                font: Theme.monoFont(Theme.textSize.micro, 700, 0.7)
                color: Theme.palette.textMuted
            }
            Label {
                objectName: "context-pack-meta"
                Layout.fillWidth: true
                text: root.panel.metaText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.monoFont(Theme.textSize.micro, 500)
                color: Theme.palette.textMuted
            }
            ToolButton {
                id: closeButton
                objectName: "context-pack-close"
                implicitWidth: 24
                implicitHeight: 24
                padding: 0
                onClicked: root.panel.close()
                ToolTip.visible: hovered
                ToolTip.delay: 400
                ToolTip.text: "Close"
                Accessible.name: "Close"
                contentItem: IconLabel {
                    glyph: Icons.close
                    size: 15
                    color: Theme.palette.textMuted
                }
                background: Rectangle {
                    radius: 4
                    color: closeButton.down ? Theme.palette.fill
                                            : closeButton.hovered ? Theme.palette.fillSubtle : "transparent"
                }
            }
        }

        Label {
            objectName: "context-pack-task"
            Layout.fillWidth: true
            Layout.topMargin: 7
            text: root.panel.taskTitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            lineHeight: 1.25
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.bodyLarge
            font.bold: true
            color: Theme.palette.textPrimary
        }

        ProjectTag {
            Layout.topMargin: 6
            Layout.maximumWidth: column.width
            name: root.panel.projectName
            projectPalette: Theme.projectPalette(root.panel.projectColor, Theme.dark)
        }

        Item {
            Layout.preferredHeight: 14
        }

        ColumnLayout {
            objectName: "context-pack-empty"
            visible: root.panel.empty
            Layout.fillWidth: true
            Layout.topMargin: 6
            Layout.bottomMargin: 16
            spacing: 8

            IconLabel {
                Layout.alignment: Qt.AlignHCenter
                glyph: Icons.inbox
                size: 22
                color: Theme.palette.textFaint
            }
            Label {
                Layout.fillWidth: true
                text: root.panel.emptyText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                lineHeight: 1.35
                font: Theme.uiFont(Theme.textSize.caption, 400)
                color: Theme.palette.textMuted
            }
        }

        Repeater {
            model: root.panel.sections

            ColumnLayout {
                id: section

                required property var modelData

                objectName: "context-pack-section-" + modelData.name
                Layout.fillWidth: true
                Layout.bottomMargin: 16
                spacing: 0

                Label {
                    Layout.bottomMargin: 7
                    text: section.modelData.name.toUpperCase()
                    textFormat: Text.PlainText
                    font: Theme.monoFont(Theme.textSize.micro, 700, 0.7)
                    color: Theme.palette.textMuted
                }

                Repeater {
                    model: section.modelData.rows

                    Loader {
                        id: rowLoader

                        required property var modelData

                        Layout.fillWidth: true
                        sourceComponent: rowLoader.modelData.kind === "text" ? textBlock : packRow

                        Component {
                            id: packRow
                            ContextPackRow {
                                row: rowLoader.modelData
                                onActivated: root.panel.activate(rowLoader.modelData.action)
                            }
                        }
                        Component {
                            id: textBlock
                            Label {
                                objectName: "context-pack-meeting-text"
                                leftPadding: 21
                                topPadding: 2
                                bottomPadding: 2
                                text: rowLoader.modelData.title
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                                maximumLineCount: 5
                                lineHeight: 1.35
                                font: Theme.uiFont(Theme.textSize.caption, 400)
                                color: rowLoader.modelData.muted ? Theme.palette.textMuted : Theme.palette.textSecondary
                            }
                        }
                    }
                }
            }
        }
    }
}
