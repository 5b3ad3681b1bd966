import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.WeeklyPlanning
// Planning a week in five steps under the calendar toolbar: last week looked back on, carry-over,
// capacity, backlog onto days and an intention, with Back / Next below. WeeklyPlanningScreenModel holds
// every rule and text; this file lays the steps out.
Item {
    id: screen

    readonly property alias planningModel: planning
    // Where the open step lays its content: the page's column, at most 920 wide.
    readonly property real contentWidth: Math.max(0, Math.min(width - 40, 920))
    readonly property real sideMargin: (width - contentWidth) / 2

    objectName: "weekly-planning-screen"

    WeeklyPlanningScreenModel {
        id: planning
        messenger: snackBars
    }

    SnackBarMessenger {
        id: snackBars
    }

    readonly property var stepGlyphs: ({
            "replay": PlanWeekIcons.lastWeek,
            "carryOver": PlanWeekIcons.carryOver,
            "capacity": PlanWeekIcons.capacity,
            "backlog": PlanWeekIcons.backlog,
            "intention": PlanWeekIcons.intention
        })

    component SectionTitle: Label {
        textFormat: Text.PlainText
        font: Theme.uiFont(Theme.textSize.caption, 700)
        color: Theme.palette.textMuted
        Layout.fillWidth: true
        Layout.topMargin: 6
    }

    component EmptyText: Label {
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: Theme.uiFont(Theme.textSize.body, 500)
        color: Theme.palette.textFaint
        Layout.fillWidth: true
        Layout.leftMargin: 2
    }

    // An icon button that names itself in a tooltip.
    component IconAction: AbstractButton {
        id: iconAction

        property string glyph
        property string tip
        property color tone: Theme.palette.textSecondary

        implicitWidth: 30
        implicitHeight: 30
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        opacity: enabled ? 1 : 0.4
        Accessible.role: Accessible.Button
        Accessible.name: tip
        ToolTip.visible: hovered && tip.length > 0
        ToolTip.delay: 400
        ToolTip.text: tip

        background: Rectangle {
            radius: 8
            color: iconAction.down ? Theme.palette.fill : (iconAction.hovered ? Theme.palette.fillSubtle : "transparent")
            border.width: iconAction.visualFocus ? 2 : 0
            border.color: Theme.accent
        }

        contentItem: Item {
            IconLabel {
                anchors.centerIn: parent
                glyph: iconAction.glyph
                size: 18
                color: iconAction.tone
            }
        }
    }

    // A task in a step's list: its project's colour, its title and a muted subtitle, then its actions.
    component TaskLine: Rectangle {
        id: line

        property var task: ({})
        default property alias actions: trailing.data

        Layout.fillWidth: true
        implicitHeight: Math.max(44, body.implicitHeight + 16)
        radius: 10
        color: Theme.palette.surface
        border.width: Theme.hairline
        border.color: Theme.palette.border

        RowLayout {
            id: body

            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 6
            spacing: 10

            Rectangle {
                objectName: "plan-week-row-color"
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: 4
                implicitHeight: 26
                radius: 2
                color: line.task.hasColor ? line.task.color : Theme.palette.fill
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 1

                Label {
                    objectName: "plan-week-row-title"
                    Layout.fillWidth: true
                    text: line.task.title || ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Theme.uiFont(Theme.textSize.bodyLarge, 600)
                    color: Theme.palette.textPrimary
                }

                Label {
                    objectName: "plan-week-row-subtitle"
                    visible: text.length > 0
                    Layout.fillWidth: true
                    text: line.task.subtitle || ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Theme.uiFont(Theme.textSize.caption, 500)
                    color: Theme.palette.textMuted
                }
            }

            RowLayout {
                id: trailing

                Layout.alignment: Qt.AlignVCenter
                spacing: 2
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CalendarToolbar {
            Layout.fillWidth: true
            title: planning.title
            subtitle: planning.subtitle
            previousAction: () => planning.previousWeek()
            nextAction: () => planning.nextWeek()
            todayAction: () => planning.goToday()
        }

        // The steps, one chip each; the open one is selected.
        Flow {
            id: stepBar

            objectName: "plan-week-steps"
            Layout.fillWidth: true
            Layout.leftMargin: screen.sideMargin
            Layout.rightMargin: screen.sideMargin
            Layout.topMargin: 14
            spacing: 8

            Repeater {
                model: planning.steps

                AbstractButton {
                    id: chip

                    required property var modelData
                    required property int index
                    readonly property bool selected: planning.step === index

                    objectName: "plan-week-step-" + modelData.key
                    implicitHeight: 32
                    leftPadding: 10
                    rightPadding: 12
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData.label
                    Accessible.selected: selected
                    onClicked: planning.goToStep(index)

                    background: Rectangle {
                        radius: 16
                        color: chip.selected ? Theme.palette.accentSoft
                                             : (chip.hovered ? Theme.palette.fillSubtle : Theme.palette.surface)
                        border.width: chip.visualFocus ? 2 : Theme.hairline
                        border.color: chip.selected || chip.visualFocus ? Theme.accent : Theme.palette.border
                    }

                    contentItem: RowLayout {
                        spacing: 6

                        IconLabel {
                            glyph: screen.stepGlyphs[chip.modelData.key] || Icons.more
                            size: 16
                            color: chip.selected ? Theme.accent : Theme.palette.textMuted
                        }

                        Label {
                            objectName: "plan-week-step-label"
                            text: chip.modelData.label
                            textFormat: Text.PlainText
                            font: Theme.uiFont(Theme.textSize.body, chip.selected ? 700 : 600)
                            color: chip.selected ? Theme.palette.textPrimary : Theme.palette.textSecondary
                        }
                    }
                }
            }
        }

        // The open step's head: title, subtitle and its action.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: screen.sideMargin
            Layout.rightMargin: screen.sideMargin
            Layout.topMargin: 18
            spacing: 12

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3

                Label {
                    objectName: "plan-week-step-title"
                    Layout.fillWidth: true
                    text: planning.stepTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font: Theme.uiFont(Theme.textSize.headline, 800)
                    color: Theme.palette.textPrimary
                }

                Label {
                    objectName: "plan-week-step-subtitle"
                    visible: text.length > 0
                    Layout.fillWidth: true
                    text: planning.stepSubtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    lineHeight: 1.25
                    font: Theme.uiFont(Theme.textSize.body, 500)
                    color: Theme.palette.textSecondary
                }
            }

            AbstractButton {
                id: stepAction

                // The keys users and tests know the actions by.
                objectName: planning.step === 1 ? "carry-all" : (planning.step === 0 ? "plan-week-draft-status" : "plan-week-open-note")
                visible: planning.stepAction.length > 0
                Layout.alignment: Qt.AlignTop
                implicitHeight: 34
                leftPadding: 12
                rightPadding: 14
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: planning.stepAction
                onClicked: planning.runStepAction()

                // Carry-over's is a tonal button; the others are text buttons with an icon.
                readonly property bool tonal: planning.step === 1

                background: Rectangle {
                    radius: 17
                    color: stepAction.tonal ? (stepAction.down ? Qt.darker(Theme.palette.accentSoft, 1.08) : Theme.palette.accentSoft)
                                            : (stepAction.down ? Theme.palette.fill : (stepAction.hovered ? Theme.palette.fillSubtle : "transparent"))
                    border.width: stepAction.visualFocus ? 2 : 0
                    border.color: Theme.accent
                }

                contentItem: RowLayout {
                    spacing: 6

                    IconLabel {
                        visible: !stepAction.tonal
                        glyph: planning.step === 0 ? PlanWeekIcons.draft : Icons.note
                        size: 17
                        color: Theme.accent
                    }

                    Label {
                        text: planning.stepAction
                        textFormat: Text.PlainText
                        font: Theme.uiFont(Theme.textSize.body, 700)
                        color: Theme.dark ? Theme.accentInkDark : Theme.accentInk
                    }
                }
            }
        }

        ScrollView {
            id: scroller

            objectName: "plan-week-body"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 10
            contentWidth: availableWidth
            clip: true

            Loader {
                id: stepBody

                x: Math.max(20, (scroller.availableWidth - width) / 2)
                width: Math.max(0, Math.min(scroller.availableWidth - 40, 920))
                sourceComponent: [replayStep, carryStep, capacityStep, backlogStep, intentionStep][planning.step]
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Theme.hairline
            color: Theme.palette.hairline
        }

        // Back, where the user is, and Next or Finish.
        RowLayout {
            objectName: "plan-week-footer"
            Layout.fillWidth: true
            Layout.leftMargin: screen.sideMargin
            Layout.rightMargin: screen.sideMargin
            Layout.topMargin: 10
            Layout.bottomMargin: 12
            spacing: 12

            DialogButton {
                objectName: "plan-week-back"
                text: "Back"
                outlined: true
                enabled: planning.canGoBack
                onClicked: planning.back()
            }

            Label {
                objectName: "plan-week-step-counter"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: planning.stepCounter
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.body, 600)
                color: Theme.palette.textMuted
            }

            DialogButton {
                objectName: "plan-week-next"
                visible: !planning.lastStep
                text: "Next"
                filled: true
                onClicked: planning.next()
            }

            DialogButton {
                objectName: "plan-week-finish"
                visible: planning.lastStep
                text: "Finish planning"
                filled: true
                enabled: !planning.busy
                onClicked: planning.finish()
            }
        }
    }

    // The days a task can go to, under the button that opened it; `pick` takes the day's index.
    AppMenu {
        id: dayMenu

        property var pick: null

        function openFor(anchor, onPick) {
            pick = onPick
            const corner = anchor.mapToItem(screen, anchor.width, anchor.height)
            x = corner.x - implicitWidth
            y = corner.y + 4
            open()
        }

        objectName: "plan-week-day-menu"
        parent: screen
        font.family: Theme.fontFamily

        Instantiator {
            model: planning.dayChoices
            onObjectAdded: (index, object) => dayMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => dayMenu.removeItem(object)

            AppMenuItem {
                required property string modelData
                required property int index

                objectName: "plan-week-day-choice-" + index
                text: modelData
                onTriggered: {
                    const pick = dayMenu.pick
                    dayMenu.close()
                    if (pick)
                        pick(index)
                }
            }
        }
    }

    Component {
        id: replayStep

        ColumnLayout {
            spacing: 10

            // While last week is read, the step stays empty rather than showing it half.
            Item {
                visible: !planning.replayLoaded
                implicitHeight: 120
                Layout.fillWidth: true
            }

            ColumnLayout {
                visible: planning.replayLoaded
                Layout.fillWidth: true
                spacing: 10

                SectionTitle {
                    text: "Time"
                }

                WeeklyReportView {
                    objectName: "weekly-report-view"
                    week: planning.reportWeek
                    messenger: snackBars
                    Layout.fillWidth: true
                }

                SectionTitle {
                    text: "Finished"
                    Layout.topMargin: 14
                }

                EmptyText {
                    objectName: "plan-week-finished-empty"
                    visible: planning.finishedRows.length === 0
                    text: planning.finishedEmptyText
                }

                Repeater {
                    model: planning.finishedRows

                    TaskLine {
                        required property var modelData
                        objectName: "plan-week-finished-" + modelData.id
                        task: modelData
                    }
                }

                SectionTitle {
                    text: "Slipped"
                    Layout.topMargin: 14
                }

                EmptyText {
                    objectName: "plan-week-slipped-empty"
                    visible: planning.slippedRows.length === 0
                    text: planning.slippedEmptyText
                }

                Repeater {
                    model: planning.slippedRows

                    TaskLine {
                        required property var modelData
                        objectName: "plan-week-slipped-" + modelData.id
                        task: modelData
                    }
                }

                Item {
                    implicitHeight: 16
                }
            }
        }
    }

    Component {
        id: carryStep

        ColumnLayout {
            spacing: 8

            Item {
                visible: !planning.carryLoaded
                implicitHeight: 120
                Layout.fillWidth: true
            }

            SectionTitle {
                visible: planning.carryRows.length > 0
                text: "Unfinished"
            }

            Repeater {
                model: planning.carryRows

                TaskLine {
                    id: carried

                    required property var modelData

                    objectName: "plan-week-carry-" + modelData.id
                    task: modelData

                    IconAction {
                        id: dayButton

                        objectName: "carry-day-" + carried.modelData.id
                        glyph: PlanWeekIcons.reschedule
                        tip: "Reschedule"
                        enabled: planning.dayChoices.length > 0
                        onClicked: dayMenu.openFor(dayButton, index => planning.rescheduleCarried(carried.modelData.id, index))
                    }

                    IconAction {
                        objectName: "carry-backlog-" + carried.modelData.id
                        glyph: Icons.inbox
                        tip: "Move to backlog"
                        onClicked: planning.moveCarriedToBacklog(carried.modelData.id)
                    }

                    IconAction {
                        objectName: "carry-waiting-" + carried.modelData.id
                        glyph: Icons.hourglass
                        tip: "Waiting on someone"
                        onClicked: planning.waitOnSomeone(carried.modelData.id)
                    }

                    IconAction {
                        objectName: "carry-delete-" + carried.modelData.id
                        glyph: PlanWeekIcons.deleteTask
                        tip: "Delete"
                        tone: Theme.error
                        onClicked: planning.deleteCarried(carried.modelData.id)
                    }
                }
            }

            Item {
                implicitHeight: 16
            }
        }
    }

    Component {
        id: capacityStep

        ColumnLayout {
            spacing: 6

            Repeater {
                model: planning.capacityRows

                Rectangle {
                    id: dayRow

                    required property var modelData
                    required property int index

                    objectName: "plan-week-capacity-" + index
                    Layout.fillWidth: true
                    implicitHeight: 46
                    radius: 10
                    color: Theme.palette.surface
                    border.width: Theme.hairline
                    border.color: Theme.palette.border
                    opacity: modelData.dimmed ? 0.55 : 1

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 14
                        anchors.rightMargin: 14
                        spacing: 14

                        Label {
                            objectName: "plan-week-capacity-day"
                            Layout.preferredWidth: 96
                            text: dayRow.modelData.label
                            textFormat: Text.PlainText
                            font: Theme.uiFont(Theme.textSize.body, 700)
                            color: Theme.palette.textPrimary
                        }

                        Label {
                            objectName: "plan-week-capacity-gone"
                            visible: dayRow.modelData.gone
                            Layout.fillWidth: true
                            text: "Gone"
                            font: Theme.uiFont(Theme.textSize.body, 500)
                            color: Theme.palette.textFaint
                        }

                        DayCapacityBar {
                            objectName: "plan-week-capacity-bar"
                            visible: !dayRow.modelData.gone
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignVCenter
                            barHeight: 6
                            capacity: dayRow.modelData.capacity
                        }

                        Label {
                            objectName: "plan-week-capacity-details"
                            visible: text.length > 0
                            Layout.maximumWidth: dayRow.width * 0.4
                            text: dayRow.modelData.details
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.uiFont(Theme.textSize.caption, 500)
                            color: Theme.palette.textMuted
                        }
                    }
                }
            }

            Item {
                implicitHeight: 16
            }
        }
    }

    Component {
        id: backlogStep

        GridLayout {
            id: backlogLayout

            readonly property bool beside: planning.backlogBeside(width)

            columns: beside ? 2 : 1
            columnSpacing: 18
            rowSpacing: 18

            ColumnLayout {
                objectName: "plan-week-backlog"
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: backlogLayout.beside ? 300 : -1
                Layout.fillWidth: !backlogLayout.beside
                spacing: 8

                SectionTitle {
                    text: "Backlog"
                    Layout.topMargin: 0
                }

                EmptyText {
                    objectName: "plan-week-backlog-empty"
                    visible: planning.backlogRows.length === 0
                    text: planning.backlogEmptyText
                }

                Repeater {
                    model: planning.backlogRows

                    ScheduleTaskDragSource {
                        id: draggable

                        required property var modelData

                        objectName: "plan-week-backlog-" + modelData.id
                        Layout.fillWidth: true
                        implicitHeight: backlogLine.implicitHeight
                        payload: TaskDrag.payload(modelData.id, modelData.title, modelData.hasColor ? modelData.color : undefined)

                        TaskLine {
                            id: backlogLine

                            width: draggable.width
                            task: draggable.modelData

                            IconAction {
                                id: scheduleButton

                                objectName: "backlog-schedule-" + draggable.modelData.id
                                glyph: PlanWeekIcons.reschedule
                                tip: "Schedule on…"
                                enabled: planning.dayChoices.length > 0
                                onClicked: dayMenu.openFor(scheduleButton, index => planning.scheduleBacklog(draggable.modelData.id, index))
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "plan-week-days"
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                spacing: 8

                Repeater {
                    model: planning.dayCards

                    ScheduleTaskDropTarget {
                        id: dayCard

                        required property var modelData
                        required property int index

                        objectName: "plan-week-day-" + index
                        Layout.fillWidth: true
                        // Only a day ahead lights up under a drag; the model turns any other drop away too.
                        readonly property bool lit: hovering && modelData.accepts

                        implicitHeight: card.implicitHeight
                        enabled: modelData.accepts
                        opacity: modelData.dimmed ? 0.55 : 1
                        onAccept: task => planning.dropOnDay(index, task)

                        Rectangle {
                            id: card

                            width: dayCard.width
                            implicitHeight: cardColumn.implicitHeight + 20
                            radius: 10
                            color: dayCard.lit ? Theme.palette.accentSoft : Theme.palette.surface
                            border.width: dayCard.lit ? 2 : Theme.hairline
                            border.color: dayCard.lit ? Theme.accent : Theme.palette.border

                            ColumnLayout {
                                id: cardColumn

                                x: 12
                                y: 10
                                width: parent.width - 24
                                spacing: 7

                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 12

                                    Label {
                                        objectName: "plan-week-day-label"
                                        text: dayCard.modelData.label
                                        textFormat: Text.PlainText
                                        font: Theme.uiFont(Theme.textSize.body, 700)
                                        color: Theme.palette.textPrimary
                                    }

                                    DayCapacityBar {
                                        visible: dayCard.modelData.capacity !== undefined
                                        Layout.fillWidth: true
                                        Layout.alignment: Qt.AlignVCenter
                                        barHeight: 3
                                        capacity: dayCard.modelData.capacity
                                    }
                                }

                                Flow {
                                    visible: dayCard.modelData.chips.length > 0
                                    Layout.fillWidth: true
                                    spacing: 6

                                    Repeater {
                                        model: dayCard.modelData.chips

                                        Rectangle {
                                            id: chip

                                            required property var modelData

                                            objectName: "plan-week-chip-" + modelData.id
                                            width: Math.min(chipLabel.implicitWidth + 18, cardColumn.width)
                                            height: chipLabel.implicitHeight + 8
                                            radius: 7
                                            color: Theme.palette.fillSubtle
                                            border.width: 1
                                            border.color: modelData.hasColor ? modelData.color : Theme.palette.border

                                            Label {
                                                id: chipLabel

                                                anchors.centerIn: parent
                                                width: Math.min(implicitWidth, cardColumn.width - 18)
                                                text: chip.modelData.title
                                                textFormat: Text.PlainText
                                                elide: Text.ElideRight
                                                maximumLineCount: 1
                                                font.family: Theme.fontFamily
                                                font.pixelSize: Theme.textSize.caption
                                                font.weight: Font.DemiBold
                                                font.strikeout: chip.modelData.done
                                                color: chip.modelData.done ? Theme.palette.textMuted : Theme.palette.textPrimary
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Item {
                implicitHeight: 8
                Layout.columnSpan: backlogLayout.columns
            }
        }
    }

    Component {
        id: intentionStep

        ColumnLayout {
            spacing: 10

            TextArea {
                id: intentionField

                objectName: "plan-week-intention"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(160, implicitHeight)
                text: planning.intention
                placeholderText: planning.intentionHint
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                selectByMouse: true
                font: Theme.uiFont(Theme.textSize.bodyLarge, 500)
                color: Theme.palette.textPrimary
                placeholderTextColor: Theme.palette.textFaint
                leftPadding: 14
                rightPadding: 14
                topPadding: 12
                bottomPadding: 12
                onTextChanged: if (text !== planning.intention) planning.intention = text

                background: Rectangle {
                    radius: 10
                    color: Theme.palette.surface
                    border.width: intentionField.activeFocus ? 2 : 1
                    border.color: intentionField.activeFocus ? Theme.accent : Theme.palette.border
                }
            }

            Item {
                implicitHeight: 16
            }
        }
    }

    SnackBarHost {
        messenger: snackBars
    }
}
