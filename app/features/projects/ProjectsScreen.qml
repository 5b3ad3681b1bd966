import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Projects

// The projects, grouped by space. Every rule lives in ProjectsScreenModel.
Item {
    id: screen

    ProjectsScreenModel {
        id: projects
    }

    ScrollView {
        id: scroller

        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            id: column

            x: Math.max(24, (scroller.availableWidth - width) / 2)
            width: Math.min(760, scroller.availableWidth - 48)
            spacing: 16

            Item {
                Layout.preferredHeight: 8
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Label {
                        Layout.fillWidth: true
                        text: "Projects"
                        font: Theme.headlineSmall
                        color: Theme.palette.textPrimary
                    }
                    Label {
                        objectName: "projects-count"
                        Layout.fillWidth: true
                        text: projects.countText
                        textFormat: Text.PlainText
                        font: Theme.bodyMedium
                        color: Theme.palette.textSecondary
                    }
                }

                ActionButton {
                    objectName: "projects-new"
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    primary: true
                    text: "New project"
                    onClicked: projects.createProject()
                }
            }

            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                visible: projects.state === ProjectsScreenModel.Loading
                running: visible
            }

            Label {
                objectName: "projects-error"
                Layout.fillWidth: true
                Layout.topMargin: 48
                visible: projects.state === ProjectsScreenModel.Error
                horizontalAlignment: Text.AlignHCenter
                text: "Projects unavailable"
                font: Theme.bodyLarge
                color: Theme.palette.textSecondary
            }

            ColumnLayout {
                objectName: "projects-empty"
                Layout.fillWidth: true
                Layout.topMargin: 48
                visible: projects.state === ProjectsScreenModel.Empty
                spacing: 10

                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: "No projects yet"
                    font: Theme.titleMedium
                    color: Theme.palette.textPrimary
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: "Create a project to organize your tasks and meetings."
                    font: Theme.bodyMedium
                    color: Theme.palette.textSecondary
                }
                ActionButton {
                    Layout.alignment: Qt.AlignHCenter
                    primary: true
                    text: "New project"
                    onClicked: projects.createProject()
                }
            }

            Repeater {
                model: projects.groups

                ColumnLayout {
                    id: group

                    required property var modelData

                    Layout.fillWidth: true
                    spacing: 6

                    RowLayout {
                        spacing: 8

                        Rectangle {
                            visible: group.modelData.hasDot
                            implicitWidth: 8
                            implicitHeight: 8
                            radius: 4
                            color: Theme.hexColor(group.modelData.color)
                        }
                        Label {
                            text: group.modelData.title
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.textSize.body
                            font.weight: Font.DemiBold
                            color: Theme.palette.textSecondary
                        }
                        Label {
                            text: group.modelData.countText
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.textSize.caption
                            color: Theme.palette.textMuted
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: rows.implicitHeight
                        radius: 12
                        color: Theme.palette.surface
                        border.width: Theme.hairline
                        border.color: Theme.palette.border

                        ColumnLayout {
                            id: rows

                            width: parent.width
                            spacing: 0

                            Repeater {
                                model: group.modelData.projects

                                ItemDelegate {
                                    id: row

                                    required property var modelData
                                    required property int index

                                    objectName: "project-row-" + modelData.id
                                    Layout.fillWidth: true
                                    padding: 14
                                    onClicked: projects.openProject(modelData.id)
                                    background: Rectangle {
                                        color: row.hovered ? Theme.palette.fillSubtle : "transparent"
                                        radius: 12
                                        Rectangle {
                                            visible: row.index > 0
                                            width: parent.width
                                            height: Theme.hairline
                                            color: Theme.palette.hairline
                                        }
                                    }
                                    contentItem: RowLayout {
                                        spacing: 12

                                        Rectangle {
                                            Layout.alignment: Qt.AlignTop
                                            Layout.topMargin: 5
                                            implicitWidth: 10
                                            implicitHeight: 10
                                            radius: 5
                                            color: Theme.hexColor(row.modelData.color)
                                        }

                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            spacing: 3

                                            RowLayout {
                                                spacing: 8
                                                Label {
                                                    Layout.fillWidth: true
                                                    text: row.modelData.name
                                                    textFormat: Text.PlainText
                                                    elide: Text.ElideRight
                                                    font: Theme.bodyLarge
                                                    color: Theme.palette.textPrimary
                                                }
                                                Label {
                                                    visible: row.modelData.badge !== ""
                                                    text: row.modelData.badge
                                                    textFormat: Text.PlainText
                                                    leftPadding: 8
                                                    rightPadding: 8
                                                    topPadding: 2
                                                    bottomPadding: 2
                                                    font.pixelSize: Theme.textSize.label
                                                    color: Theme.palette.textSecondary
                                                    background: Rectangle {
                                                        radius: 8
                                                        color: Theme.palette.fill
                                                    }
                                                }
                                            }
                                            Label {
                                                Layout.fillWidth: true
                                                visible: row.modelData.description !== ""
                                                text: row.modelData.description
                                                textFormat: Text.PlainText
                                                wrapMode: Text.WordWrap
                                                maximumLineCount: 2
                                                elide: Text.ElideRight
                                                font: Theme.bodyMedium
                                                color: Theme.palette.textSecondary
                                            }
                                            Label {
                                                text: row.modelData.meta
                                                textFormat: Text.PlainText
                                                font.pixelSize: Theme.textSize.caption
                                                color: Theme.palette.textMuted
                                            }
                                        }

                                        IconLabel {
                                            glyph: Icons.chevronRight
                                            size: 18
                                            color: Theme.palette.textMuted
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Item {
                Layout.preferredHeight: 24
            }
        }
    }
}
