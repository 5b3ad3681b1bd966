import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Tasks

// "Links": the task's external links as chips that open in the browser, and "Update source" when a
// linked ticket or pull request can hear about the task. A task without links shows nothing.
ColumnLayout {
    id: section

    required property var task
    property SnackBarMessenger messenger: null

    visible: links.hasLinks
    spacing: 8

    TaskLinksModel {
        id: links

        task: section.task
        messenger: section.messenger
    }

    SectionLabel {
        text: "Links"
    }

    Flow {
        Layout.fillWidth: true
        spacing: 8

        Repeater {
            model: links.links

            AbstractButton {
                id: chip

                required property int index
                required property string kind
                required property string headline
                required property string url

                objectName: "task-link-" + index
                width: Math.min(implicitWidth, section.width)
                implicitWidth: chipRow.implicitWidth + 24
                implicitHeight: chipRow.implicitHeight + 16
                hoverEnabled: true
                Accessible.name: headline
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: url
                onClicked: links.open(url)

                background: Rectangle {
                    radius: 12
                    color: chip.hovered ? Theme.palette.fill : Theme.palette.fillSubtle
                    border.width: 0.5
                    border.color: Theme.palette.border
                }

                contentItem: Item {
                    RowLayout {
                        id: chipRow

                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        spacing: 10

                        IconLabel {
                            glyph: chip.kind === "ticket" ? Icons.ticket
                                 : chip.kind === "github" ? Icons.code
                                 : chip.kind === "confluence" ? Icons.note : Icons.website
                            size: 18
                            color: Theme.accent
                        }

                        ColumnLayout {
                            spacing: 1
                            Layout.fillWidth: true
                            Layout.maximumWidth: section.width - 90

                            Label {
                                text: chip.headline
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: Theme.textSize.body
                                font.weight: Font.DemiBold
                                color: Theme.palette.textPrimary
                                Layout.fillWidth: true
                            }

                            Label {
                                text: chip.url
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                wrapMode: Text.WrapAnywhere
                                maximumLineCount: 2
                                font.pixelSize: Theme.textSize.label
                                color: Theme.palette.textMuted
                                Layout.fillWidth: true
                            }
                        }

                        IconLabel {
                            glyph: Icons.openExternal
                            size: 14
                            color: Theme.palette.textMuted
                        }
                    }
                }
            }
        }
    }

    SectionButton {
        objectName: "task-update-source"
        visible: links.canUpdateSource
        text: "Update source"
        glyph: Icons.sync
        compact: true
        onClicked: links.updateSource()
    }
}
