import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Tasks

// The task editor: "New task" asks for what a quick capture needs (title, dates, repeat, project); "Edit
// task" shows every editable field of the row it was opened on. Opened on the root navigator by name; it
// closes with true once saved, or none when cancelled or dismissed. Every rule lives in TaskDialogModel.
Popup {
    id: dialog

    // The task row to edit (from the navigator's properties); unset for a new task.
    property var task
    // What the dialog closes with; none (dismissed) until the task is saved.
    property var result

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    width: Math.min(440, (parent ? parent.width : 440) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : 760) - 48)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    font.family: Theme.fontFamily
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

        BoxShadows {
            radius: 18
            layers: [Theme.palette.raisedShadow]
        }
    }

    // The editor's own snack bars (a link that cannot open, a write that failed): the window's would sit
    // under the barrier.
    SnackBarMessenger {
        id: dialogMessenger
    }

    SnackBarHost {
        messenger: dialogMessenger
    }

    contentItem: Loader {
        // The Loader is a focus scope: without focus the title field's own focus never takes effect, and
        // typing after "New" went nowhere.
        focus: true
        active: dialog.visible
        sourceComponent: ColumnLayout {
            spacing: 0

            TaskDialogModel {
                id: editor

                task: dialog.task
                onFinished: outcome => {
                    dialog.result = outcome
                    dialog.close()
                }
                onScopeQuestionRequested: scopeQuestion.open()
                onCustomRepeatRequested: text => {
                    customRepeat.initialText = text
                    customRepeat.open()
                }
            }

            TaskCreationProjectsModel {
                id: creationProjects
            }

            DatePickerDialog {
                id: dayPicker

                // "scheduled", "due" or "followUp": the field the picker was opened for.
                property string field

                onPicked: day => {
                    if (field === "scheduled")
                        editor.pickScheduledDay(day)
                    else if (field === "due")
                        editor.pickDueDay(day)
                    else
                        editor.pickFollowUpDay(day)
                }
            }

            CustomRepeatDialog {
                id: customRepeat

                onRuleChosen: rule => editor.useCustomRule(rule)
            }

            EditScopeDialog {
                id: scopeQuestion

                onAnswered: answer => editor.answerScope(answer)
            }

            // Header: title and close.
            Item {
                Layout.fillWidth: true
                implicitHeight: header.implicitHeight + 16 + 14

                RowLayout {
                    id: header

                    anchors.fill: parent
                    anchors.leftMargin: 20
                    anchors.rightMargin: 14
                    anchors.topMargin: 16
                    anchors.bottomMargin: 14

                    Label {
                        objectName: "task-dialog-heading"
                        text: editor.heading
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textSize.sheetTitle
                        font.weight: Font.ExtraBold
                        color: Theme.palette.textPrimary
                        Layout.fillWidth: true
                    }

                    AbstractButton {
                        objectName: "task-dialog-close"
                        implicitWidth: 28
                        implicitHeight: 28
                        hoverEnabled: true
                        ToolTip.visible: hovered
                        ToolTip.delay: 400
                        ToolTip.text: "Close"
                        Accessible.name: "Close"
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
                    height: 0.5
                    color: Theme.palette.hairline
                }
            }

            ScrollView {
                id: scroller

                // A focus scope too, between the Loader and the title field.
                focus: true
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitHeight: body.implicitHeight + 36
                contentWidth: availableWidth
                // The body sits 18 in from the top and keeps as much below it: the last rows (the work
                // intervals) scroll fully into view.
                contentHeight: body.implicitHeight + 36
                clip: true

                ColumnLayout {
                    id: body

                    objectName: "task-dialog-body"
                    x: 20
                    y: 18
                    width: scroller.availableWidth - 40
                    spacing: 8

                    FieldLabel {
                        text: "Title"
                    }

                    TextField {
                        id: titleField

                        objectName: "task-title-field"
                        Layout.fillWidth: true
                        placeholderText: "What needs doing?"
                        text: editor.title
                        font.pixelSize: Theme.textSize.subtitle
                        focus: true
                        onTextEdited: editor.title = text
                        onAccepted: editor.submit()
                    }

                    // The two day fields: side by side when the body is wide enough, else stacked.
                    GridLayout {
                        objectName: "task-date-fields"
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        columns: body.width >= 360 ? 2 : 1
                        columnSpacing: 12
                        rowSpacing: 8

                        ColumnLayout {
                            spacing: 8
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1

                            FieldLabel {
                                text: "Scheduled date"
                            }

                            DateField {
                                objectName: "task-scheduled-date-field"
                                Layout.fillWidth: true
                                text: editor.scheduledText
                                emptyText: "No planned day"
                                clearTip: "Clear scheduled date"
                                onOpenPicker: {
                                    dayPicker.field = "scheduled"
                                    dayPicker.selectedDate = editor.scheduledDay
                                    dayPicker.open()
                                }
                                onCleared: editor.clearScheduledDay()
                            }
                        }

                        ColumnLayout {
                            spacing: 8
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1

                            FieldLabel {
                                text: "Due date"
                            }

                            DateField {
                                objectName: "task-due-date-field"
                                Layout.fillWidth: true
                                text: editor.dueText
                                emptyText: "No deadline"
                                clearTip: "Clear due date"
                                onOpenPicker: {
                                    dayPicker.field = "due"
                                    dayPicker.selectedDate = editor.dueDay
                                    dayPicker.open()
                                }
                                onCleared: editor.clearDueDay()
                            }
                        }
                    }

                    FieldLabel {
                        text: "Repeat"
                        Layout.topMargin: 6
                    }

                    BusyIndicator {
                        objectName: "task-repeat-loading"
                        visible: editor.seriesLoading
                        running: visible
                        implicitWidth: 22
                        implicitHeight: 22
                        padding: 0
                    }

                    // The repeat field: the current rule in words, and the menu of presets.
                    AbstractButton {
                        id: repeatField

                        objectName: "task-repeat-field"
                        visible: !editor.seriesLoading
                        Layout.fillWidth: true
                        implicitHeight: 40
                        hoverEnabled: true
                        ToolTip.visible: hovered && !repeatMenu.visible
                        ToolTip.delay: 600
                        ToolTip.text: "Repeat"
                        Accessible.name: "Repeat: " + editor.repeatText
                        onClicked: repeatMenu.open()

                        background: Rectangle {
                            radius: 10
                            color: repeatField.hovered ? Theme.palette.fillSubtle : Theme.palette.surface
                            border.width: 1
                            border.color: Theme.palette.border
                        }

                        contentItem: RowLayout {
                            spacing: 8

                            IconLabel {
                                glyph: Icons.repeat
                                size: 18
                                color: Theme.palette.textSecondary
                                Layout.leftMargin: 12
                            }

                            Label {
                                objectName: "task-repeat-text"
                                text: editor.repeatText
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: Theme.textSize.bodyLarge
                                color: Theme.palette.textPrimary
                                Layout.fillWidth: true
                            }

                            IconLabel {
                                glyph: Icons.expandMore
                                size: 18
                                color: Theme.palette.textMuted
                                Layout.rightMargin: 10
                            }
                        }

                        AppMenu {
                            id: repeatMenu

                            objectName: "task-repeat-menu"
                            y: repeatField.height + 4
                            width: Math.max(repeatField.width, 240)
                            topPadding: 6
                            bottomPadding: 6

                            background: Rectangle {
                                implicitWidth: 240
                                radius: 12
                                color: Theme.palette.surface
                                border.width: 0.5
                                border.color: Theme.palette.border

                                BoxShadows {
                                    radius: 12
                                    layers: [Theme.palette.raisedShadow]
                                }
                            }

                            Repeater {
                                model: editor.repeatOptions

                                AppMenuItem {
                                    required property int index
                                    required property string modelData

                                    objectName: "task-repeat-option-" + index
                                    text: modelData
                                    height: 48
                                    // Plain items: the style's arrow and check images are never shown here.
                                    arrow: null
                                    indicator: null
                                    onTriggered: editor.pickRepeat(index)
                                }
                            }
                        }
                    }

                    FieldLabel {
                        text: "Project"
                        Layout.topMargin: 6
                    }

                    FeatureSlot {
                        name: "task-editor.sections"
                        context: ({
                                "entityType": "task",
                                "entityId": editor.taskId,
                                "clearProject": () => editor.clearProject()
                            })
                    }

                    TaskProjectSelectorLoading {
                        visible: creationProjects.status === TaskCreationProjectsModel.Loading
                        Layout.fillWidth: true
                    }

                    TaskProjectSelectorError {
                        visible: creationProjects.status === TaskCreationProjectsModel.Error
                        Layout.fillWidth: true
                    }

                    TaskProjectSelector {
                        objectName: "task-project-selector"
                        visible: creationProjects.status === TaskCreationProjectsModel.Ready
                        Layout.fillWidth: true
                        projects: creationProjects.projects
                        selectedId: editor.projectId
                        onChanged: projectId => editor.chooseProject(projectId)
                    }

                    // ---- Edit mode only ----

                    FieldLabel {
                        visible: editor.editMode
                        text: "Priority"
                        Layout.topMargin: 6
                    }

                    Flow {
                        visible: editor.editMode
                        Layout.fillWidth: true
                        spacing: 8

                        Repeater {
                            model: editor.priorityLabels

                            ChoiceChip {
                                required property int index
                                required property string modelData

                                objectName: "task-priority-" + modelData.toLowerCase()
                                text: modelData
                                selected: editor.priority === index
                                onClicked: editor.choosePriority(index)
                            }
                        }
                    }

                    FieldLabel {
                        visible: editor.editMode
                        text: "Waiting on"
                        Layout.topMargin: 6
                    }

                    // An agent's wait: who works on it, and taking it back.
                    RowLayout {
                        objectName: "task-waiting-agent"
                        visible: editor.editMode && editor.waitingKind === "agent"
                        Layout.fillWidth: true
                        spacing: 8

                        IconLabel {
                            glyph: Icons.agents
                            size: 18
                            color: Theme.accent
                        }

                        Label {
                            text: editor.agentText
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.textSize.bodyLarge
                            color: Theme.palette.textPrimary
                            Layout.fillWidth: true
                        }

                        Button {
                            objectName: "task-waiting-take-back"
                            text: "Take back"
                            flat: true
                            font.capitalization: Font.MixedCase
                            onClicked: editor.takeBack()
                        }
                    }

                    Flow {
                        objectName: "task-waiting-kinds"
                        visible: editor.editMode && editor.waitingKind !== "agent"
                        Layout.fillWidth: true
                        spacing: 8

                        Repeater {
                            model: [{
                                    "label": "Not waiting",
                                    "kind": ""
                                }, {
                                    "label": "Person",
                                    "kind": "person"
                                }, {
                                    "label": "Team",
                                    "kind": "team"
                                }, {
                                    "label": "Ticket",
                                    "kind": "ticket"
                                }]

                            ChoiceChip {
                                required property var modelData

                                objectName: "task-waiting-kind-" + (modelData.kind === "" ? "none" : modelData.kind)
                                text: modelData.label
                                selected: editor.waitingKind === modelData.kind
                                onClicked: editor.chooseWaitingKind(modelData.kind)
                            }
                        }
                    }

                    TextField {
                        objectName: "task-waiting-text"
                        visible: editor.editMode && editor.waitingKind !== "" && editor.waitingKind !== "agent"
                        Layout.fillWidth: true
                        placeholderText: "Who or what?"
                        text: editor.waitingText
                        onTextEdited: editor.waitingText = text
                    }

                    DateField {
                        objectName: "task-follow-up-field"
                        visible: editor.editMode && editor.waitingKind !== "" && editor.waitingKind !== "agent"
                        Layout.fillWidth: true
                        text: editor.followUpText
                        emptyText: "No follow-up date"
                        clearTip: "Clear follow-up date"
                        onOpenPicker: {
                            dayPicker.field = "followUp"
                            dayPicker.selectedDate = editor.followUpDay
                            dayPicker.open()
                        }
                        onCleared: editor.clearFollowUpDay()
                    }

                    FieldLabel {
                        visible: editor.editMode
                        text: "Estimate"
                        Layout.topMargin: 6
                    }

                    TextField {
                        objectName: "task-estimate-field"
                        visible: editor.editMode
                        Layout.fillWidth: true
                        placeholderText: "e.g. 45m or 1h 30m"
                        text: editor.estimate
                        onTextEdited: editor.estimate = text
                    }

                    FieldLabel {
                        visible: editor.editMode
                        text: "Description"
                        Layout.topMargin: 6
                    }

                    TextArea {
                        objectName: "task-description-field"
                        visible: editor.editMode
                        Layout.fillWidth: true
                        Layout.minimumHeight: 84
                        placeholderText: "Notes about this task"
                        text: editor.description
                        wrapMode: TextEdit.Wrap
                        onTextChanged: {
                            if (text !== editor.description)
                                editor.description = text
                        }
                    }

                    // The sections below write at once, not on save.
                    Loader {
                        active: editor.editMode
                        visible: active
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        sourceComponent: ColumnLayout {
                            spacing: 14

                            TaskWorkingNoteSection {
                                taskEditor: editor
                                linkedNoteIds: linkedNotes.linkedNoteIds
                                Layout.fillWidth: true
                            }

                            TaskLinkedNotesSection {
                                id: linkedNotes

                                taskId: editor.taskId
                                workingNoteId: editor.workingNoteId
                                messenger: dialogMessenger
                                Layout.fillWidth: true
                                onOpenNote: noteId => editor.openNote(noteId)
                            }

                            TaskLinksSection {
                                task: dialog.task
                                messenger: dialogMessenger
                                Layout.fillWidth: true
                            }

                            TaskWorkIntervalsSection {
                                taskId: editor.taskId
                                projectId: editor.projectId
                                messenger: dialogMessenger
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
            }

            // The reason the last save failed, above the buttons.
            Label {
                objectName: "task-dialog-error"
                visible: editor.error !== ""
                text: editor.error
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.textSize.body
                color: Theme.error
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 8
            }

            // Actions.
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 8
                Layout.bottomMargin: 16
                spacing: 8

                Item {
                    Layout.fillWidth: true
                }

                ActionButton {
                    objectName: "task-dialog-cancel"
                    text: "Cancel"
                    onClicked: dialog.close()
                }

                ActionButton {
                    objectName: "task-dialog-submit"
                    primary: true
                    busy: editor.saving
                    glyph: editor.editMode ? Icons.check : Icons.add
                    text: editor.submitText
                    enabled: editor.canSubmit
                    onClicked: editor.submit()
                }
            }
        }
    }

    // A day field: the day or its empty text, opening the date picker, with a clear button once set.
    component DateField: AbstractButton {
        id: dateField

        property string emptyText
        property string clearTip
        signal openPicker()
        signal cleared()

        implicitHeight: 40
        hoverEnabled: true
        Accessible.name: text !== "" ? text : emptyText
        onClicked: openPicker()

        background: Rectangle {
            radius: 10
            color: dateField.hovered ? Theme.palette.fillSubtle : Theme.palette.surface
            border.width: 1
            border.color: Theme.palette.border
        }

        contentItem: RowLayout {
            spacing: 6

            IconLabel {
                glyph: Icons.calendarToday
                size: 15
                color: Theme.palette.textSecondary
                Layout.leftMargin: 10
            }

            Label {
                text: dateField.text !== "" ? dateField.text : dateField.emptyText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textSize.body
                color: dateField.text !== "" ? Theme.palette.textPrimary : Theme.palette.textMuted
                Layout.fillWidth: true
            }

            AbstractButton {
                objectName: dateField.objectName + "-clear"
                visible: dateField.text !== ""
                implicitWidth: 24
                implicitHeight: 24
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.delay: 400
                ToolTip.text: dateField.clearTip
                Accessible.name: dateField.clearTip
                Layout.rightMargin: 6
                onClicked: dateField.cleared()
                background: Rectangle {
                    radius: 12
                    color: parent.hovered ? Theme.palette.fill : "transparent"
                }
                contentItem: IconLabel {
                    glyph: Icons.close
                    size: 14
                    color: Theme.palette.textMuted
                }
            }
        }
    }

    // A chip of a single choice.
    component ChoiceChip: AbstractButton {
        id: chip

        property bool selected: false

        implicitHeight: 32
        implicitWidth: chipLabel.implicitWidth + 28
        hoverEnabled: true
        Accessible.role: Accessible.RadioButton
        Accessible.checked: selected
        Accessible.name: text

        background: Rectangle {
            radius: 16
            color: chip.selected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, Theme.dark ? 0.28 : 0.14)
                                 : (chip.hovered ? Theme.palette.fill : "transparent")
            border.width: chip.selected ? 1.5 : 1
            border.color: chip.selected ? Theme.accent : Theme.palette.border
        }

        contentItem: Label {
            id: chipLabel

            text: chip.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.textSize.body
            font.weight: chip.selected ? Font.DemiBold : Font.Normal
            color: chip.selected ? (Theme.dark ? Theme.accentInkDark : Theme.accentInk) : Theme.palette.textPrimary
        }
    }

    // A button of the action row: the primary one filled with the accent, with progress while it runs.
    component ActionButton: AbstractButton {
        id: action

        property bool primary: false
        property bool busy: false
        property string glyph

        implicitWidth: actionRow.implicitWidth + 32
        implicitHeight: 38
        hoverEnabled: true
        Accessible.name: text

        contentItem: Item {
            RowLayout {
                id: actionRow

                anchors.centerIn: parent
                spacing: 8

                BusyIndicator {
                    visible: action.busy
                    running: visible
                    implicitWidth: 18
                    implicitHeight: 18
                    padding: 0
                    Material.accent: action.primary ? Theme.onAccent : Theme.accent
                }

                IconLabel {
                    visible: !action.busy && action.glyph !== ""
                    glyph: action.glyph
                    size: 18
                    color: action.enabled ? Theme.onAccent : Theme.palette.textMuted
                }

                Label {
                    text: action.text
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSize.bodyLarge
                    font.weight: Font.DemiBold
                    color: !action.primary ? (action.enabled ? Theme.palette.textPrimary : Theme.palette.textMuted)
                                           : (action.enabled ? Theme.onAccent : Theme.palette.textMuted)
                }
            }
        }

        background: Rectangle {
            radius: 10
            color: action.primary ? (action.enabled ? Theme.accent : Theme.palette.fillDisabled)
                                  : (action.hovered && action.enabled ? Theme.palette.fill : "transparent")
            opacity: action.primary && action.hovered && action.enabled ? 0.9 : 1
        }
    }

    // A caption above a field, in capitals.
    component FieldLabel: Label {
        textFormat: Text.PlainText
        font.pixelSize: Theme.textSize.label
        font.weight: Font.DemiBold
        font.capitalization: Font.AllUppercase
        font.letterSpacing: 0.6
        color: Theme.palette.textSecondary
    }
}
