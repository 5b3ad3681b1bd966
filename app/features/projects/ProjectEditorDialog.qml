import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Projects

// Creates, edits or deletes a project: details, its Jira connection and its GitHub repositories. Closes
// with true after a save or a delete. Every rule lives in ProjectEditorModel.
Popup {
    id: dialog

    // The Project row to edit; none for a new project.
    property var project
    property var result

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    width: Math.min(560, (parent ? parent.width : 560) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : 760) - 48)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    closePolicy: Popup.CloseOnEscape
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.foreground: Theme.palette.textPrimary

    Overlay.modal: Rectangle {
        color: Theme.dialogBarrier
    }

    background: Rectangle {
        radius: 18
        color: Theme.palette.surface
        border.width: Theme.dark ? 0.5 : 0
        border.color: Theme.palette.border
    }

    component SectionTitle: Label {
        textFormat: Text.PlainText
        font.pixelSize: Theme.textSize.body
        font.weight: Font.DemiBold
        color: Theme.palette.textSecondary
        Layout.topMargin: 6
    }

    component Card: Rectangle {
        default property alias content: inner.data
        Layout.fillWidth: true
        implicitHeight: inner.implicitHeight + 28
        radius: 12
        color: Theme.palette.fillSubtle
        border.width: Theme.hairline
        border.color: Theme.palette.border

        ColumnLayout {
            id: inner
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 8
        }
    }

    component Hint: Label {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        font.pixelSize: Theme.textSize.caption
        color: Theme.palette.textMuted
    }

    contentItem: Loader {
        // Focus scopes down to the first field, so typing goes there as the dialog opens.
        focus: true
        active: dialog.visible
        sourceComponent: ColumnLayout {
            spacing: 0

            ProjectEditorModel {
                id: editor

                project: dialog.project
                onFinished: {
                    dialog.result = true
                    dialog.close()
                }
            }

            Label {
                objectName: "project-editor-title"
                Layout.fillWidth: true
                Layout.margins: 20
                Layout.bottomMargin: 8
                text: editor.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSize.sheetTitle
                font.weight: Font.ExtraBold
                color: Theme.palette.textPrimary
            }

            ScrollView {
                id: scroller

                focus: true
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitHeight: body.implicitHeight + 16
                contentWidth: availableWidth
                clip: true

                ColumnLayout {
                    id: body

                    x: 20
                    width: scroller.availableWidth - 40
                    spacing: 10

                    SectionTitle {
                        text: "Details"
                    }
                    Card {
                        TextField {
                            objectName: "project-name-field"
                            Layout.fillWidth: true
                            placeholderText: "Name this project"
                            text: editor.name
                            focus: true
                            onTextEdited: editor.name = text
                            onAccepted: editor.submit()
                        }
                        TextField {
                            objectName: "project-description-field"
                            Layout.fillWidth: true
                            placeholderText: "What is this project about?"
                            text: editor.description
                            onTextEdited: editor.description = text
                        }
                        Hint {
                            text: "Space"
                        }
                        Label {
                            visible: editor.spaceLocked
                            text: editor.lockedSpaceName
                            textFormat: Text.PlainText
                            color: Theme.palette.textSecondary
                        }
                        Flow {
                            visible: !editor.spaceLocked
                            Layout.fillWidth: true
                            spacing: 6

                            ChoiceChip {
                                text: "No space"
                                selected: editor.spaceId === ""
                                onClicked: editor.chooseSpace("")
                            }
                            Repeater {
                                model: editor.spaces

                                ChoiceChip {
                                    required property var modelData
                                    text: modelData.name
                                    selected: editor.spaceId === modelData.id
                                    onClicked: editor.chooseSpace(modelData.id)
                                }
                            }
                        }
                        Hint {
                            text: "Color"
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8

                            Repeater {
                                model: editor.colors

                                AbstractButton {
                                    required property string modelData
                                    implicitWidth: 26
                                    implicitHeight: 26
                                    Accessible.name: "Project color"
                                    onClicked: editor.color = modelData
                                    background: Rectangle {
                                        radius: 13
                                        color: modelData
                                    }
                                    contentItem: IconLabel {
                                        visible: editor.color === modelData
                                        glyph: Icons.check
                                        size: 16
                                        color: Theme.onAccent
                                    }
                                }
                            }
                        }
                        Hint {
                            text: "Status"
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 6
                            Repeater {
                                model: [["active", "Active"], ["paused", "Paused"], ["archived", "Archived"]]
                                ChoiceChip {
                                    required property var modelData
                                    text: modelData[1]
                                    selected: editor.status === modelData[0]
                                    onClicked: editor.status = modelData[0]
                                }
                            }
                        }
                        Hint {
                            text: "Your role"
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 6
                            Repeater {
                                model: [["owner", "Owner"], ["supervisor", "Supervisor"], ["contributor", "Contributor"]]
                                ChoiceChip {
                                    required property var modelData
                                    text: modelData[1]
                                    selected: editor.role === modelData[0]
                                    onClicked: editor.role = modelData[0]
                                }
                            }
                        }
                    }

                    SectionTitle {
                        text: "Jira"
                    }
                    Card {
                        Hint {
                            text: "Connection"
                        }
                        TextField {
                            objectName: "project-jira-site-field"
                            Layout.fillWidth: true
                            placeholderText: "https://your-team.atlassian.net"
                            text: editor.siteUrl
                            onTextEdited: editor.siteUrl = text
                        }
                        TextField {
                            objectName: "project-jira-email-field"
                            Layout.fillWidth: true
                            placeholderText: "you@example.com"
                            text: editor.email
                            onTextEdited: editor.email = text
                        }
                        TextField {
                            objectName: "project-jira-token-field"
                            Layout.fillWidth: true
                            echoMode: TextInput.Password
                            placeholderText: editor.tokenHint
                            text: editor.token
                            onTextEdited: editor.token = text
                        }
                        Hint {
                            text: "Connect this project to its Jira site to import its tickets as tasks."
                        }
                        RowLayout {
                            spacing: 10
                            ActionButton {
                                objectName: "project-jira-test"
                                text: "Test connection"
                                outlined: true
                                busy: editor.testing
                                enabled: editor.canTest
                                onClicked: editor.testConnection()
                            }
                            Label {
                                objectName: "project-jira-status"
                                Layout.fillWidth: true
                                text: editor.jiraStatus
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                font.pixelSize: Theme.textSize.caption
                                color: editor.jiraStatusIsError ? Theme.error : Theme.palette.textSecondary
                            }
                        }
                        Hint {
                            text: "Board"
                        }
                        TextField {
                            Layout.fillWidth: true
                            placeholderText: "https://your-team.atlassian.net/jira/software/projects/KEY/boards/1"
                            text: editor.boardUrl
                            onTextEdited: editor.boardUrl = text
                        }
                        Hint {
                            text: "Project prefix"
                        }
                        TextField {
                            Layout.fillWidth: true
                            placeholderText: "ORV"
                            text: editor.prefix
                            onTextEdited: editor.prefix = text
                        }
                        Hint {
                            text: "Used to list this project’s open tickets when adding a task from Jira."
                        }
                    }

                    SectionTitle {
                        text: "GitHub"
                    }
                    Card {
                        Hint {
                            text: "Repositories"
                        }
                        Repeater {
                            model: editor.repositories

                            RowLayout {
                                required property var modelData
                                Layout.fillWidth: true
                                Label {
                                    Layout.fillWidth: true
                                    text: modelData.label
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: Theme.palette.textPrimary
                                }
                                ToolButton {
                                    objectName: "remove-github-repo-" + modelData.key
                                    ToolTip.visible: hovered
                                    ToolTip.text: "Remove repository"
                                    Accessible.name: "Remove repository"
                                    onClicked: editor.removeRepository(modelData.key)
                                    contentItem: IconLabel {
                                        glyph: Icons.close
                                        size: 16
                                        color: Theme.palette.textMuted
                                    }
                                }
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            TextField {
                                objectName: "project-github-repo-field"
                                Layout.fillWidth: true
                                placeholderText: "owner/repo or https://github.com/owner/repo"
                                text: editor.repoEntry
                                onTextEdited: editor.repoEntry = text
                                onAccepted: editor.addRepository()
                            }
                            ActionButton {
                                objectName: "project-add-github-repo"
                                text: "Add"
                                outlined: true
                                onClicked: editor.addRepository()
                            }
                        }
                        Label {
                            objectName: "project-github-repo-error"
                            visible: editor.repoError !== ""
                            Layout.fillWidth: true
                            text: editor.repoError
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font.pixelSize: Theme.textSize.caption
                            color: Theme.error
                        }
                        Hint {
                            text: "Used by Code Review tasks to find open pull requests for this project."
                        }
                    }

                    Label {
                        objectName: "project-editor-error"
                        visible: editor.error !== ""
                        Layout.fillWidth: true
                        text: editor.error
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: Theme.error
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                spacing: 8

                ActionButton {
                    objectName: "project-delete"
                    visible: editor.canDelete
                    text: "Delete"
                    tint: Theme.error
                    busy: editor.deleting
                    enabled: !editor.saving && !editor.deleting
                    onClicked: editor.requestDelete()
                }
                Item {
                    Layout.fillWidth: true
                }
                ActionButton {
                    text: "Cancel"
                    onClicked: dialog.close()
                }
                ActionButton {
                    objectName: "project-submit"
                    primary: true
                    text: editor.submitText
                    busy: editor.saving
                    enabled: editor.canSubmit
                    onClicked: editor.submit()
                }
            }
        }
    }
}
