import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.TimeTracking

// Where the time away went: still the task, a break, another task or project, or a meeting. Opened by
// showAwayPrompt on the root navigator; "Save" closes with the answer, the barrier with none (the time
// stays on the task). Every rule lives in AwayPromptModel.
DialogFrame {
    id: dialog

    // From awayPromptProperties.
    property var others: []
    property var projects: []
    property date spanStart
    property date spanEnd
    property var projectId: null
    property string taskTitle
    property var result

    AwayPromptModel {
        id: prompt

        others: dialog.others
        projects: dialog.projects
        spanStart: dialog.spanStart
        spanEnd: dialog.spanEnd
        projectId: dialog.projectId
        taskTitle: dialog.taskTitle
    }

    component Choice: RadioButton {
        id: choice

        property AwayPromptModel owner
        property string name

        objectName: "away-choice-" + name
        checked: owner ? owner.choice === name : false
        padding: 0
        leftPadding: 0
        Layout.fillWidth: true
        onClicked: owner.choice = name
        contentItem: Label {
            leftPadding: choice.indicator.width + choice.spacing
            text: choice.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font: Theme.uiFont(Theme.textSize.bodyLarge, 500)
            color: Theme.palette.textPrimary
        }
    }

    // The fields of the selected option, under its label.
    component Extra: ColumnLayout {
        spacing: 8
        Layout.fillWidth: true
        Layout.leftMargin: 40
        Layout.bottomMargin: 8
    }

    contentItem: ColumnLayout {
        spacing: 0

        Label {
            objectName: "away-title"
            text: prompt.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.uiFont(Theme.textSize.dialogTitle, 800)
            color: Theme.palette.textPrimary
            Layout.fillWidth: true
        }

        Label {
            objectName: "away-text"
            text: prompt.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            lineHeight: 1.3
            font.pixelSize: Theme.textSize.body
            color: Theme.palette.textSecondary
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
        }

        Choice {
            owner: prompt
            name: "keep"
            text: prompt.keepLabel
        }

        Choice {
            owner: prompt
            name: "discard"
            text: "A break — leave it out"
        }

        Choice {
            owner: prompt
            name: "other"
            text: "Another task or project"
        }

        Extra {
            visible: prompt.choice === "other"

            DialogComboBox {
                objectName: "away-other-target"
                model: prompt.targets.map(entry => ({
                                                       "label": entry.label,
                                                       "glyph": entry.project ? Icons.projectsSelected : ""
                                                   }))
                hint: "Choose a task or project"
                currentIndex: prompt.targetIndex
                Layout.fillWidth: true
                onActivated: index => prompt.targetIndex = index
            }
        }

        Choice {
            owner: prompt
            name: "meeting"
            text: "A meeting"
        }

        Extra {
            visible: prompt.choice === "meeting"

            Label {
                text: "Title"
                font: Theme.uiFont(Theme.textSize.caption, 600)
                color: Theme.palette.textSecondary
            }

            TextField {
                objectName: "away-meeting-title"
                placeholderText: "Title"
                topPadding: 8
                bottomPadding: 8
                text: prompt.meetingTitle
                Layout.fillWidth: true
                onTextEdited: prompt.meetingTitle = text
            }

            Label {
                text: "Project"
                font: Theme.uiFont(Theme.textSize.caption, 600)
                color: Theme.palette.textSecondary
            }

            DialogComboBox {
                objectName: "away-meeting-project"
                model: prompt.meetingProjects.map(name => ({
                                                             "label": name
                                                         }))
                currentIndex: prompt.meetingProjectIndex
                Layout.fillWidth: true
                onActivated: index => prompt.meetingProjectIndex = index
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 12

            Item {
                Layout.fillWidth: true
            }

            DialogButton {
                objectName: "away-save"
                text: "Save"
                filled: true
                enabled: prompt.canSave
                onClicked: {
                    dialog.result = prompt.answer
                    dialog.close()
                }
            }
        }
    }
}
