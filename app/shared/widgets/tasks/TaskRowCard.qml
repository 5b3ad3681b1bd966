import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// One task as a row: a grab handle, the title over its project and one line of meta text, an optional
// waiting line, and a play or stop button. The whole row drags as the task. A double click (a tap on
// touch) opens it; a right click opens its menu. The list decides which actions it offers: the play and
// stop buttons and the stop-waiting entry show only where it sets offersStart, offersStop and
// offersStopWaiting.
ScheduleTaskDragSource {
    id: card

    property string title
    property string projectName
    property var projectPalette: Theme.projectPalette(Theme.palette.textMuted, Theme.dark)
    property bool done: false
    property bool running: false
    property bool repeats: false
    // The meta texts in order of preference (the third is the estimate, shown after "~").
    property string firstMeta
    property string secondMeta
    property string estimate
    property string runningTime
    property bool waiting: false
    property bool waitingOnAgent: false
    property string waitingOn
    property string followUp
    property bool offersStart: false
    property bool offersStop: false
    property bool offersStopWaiting: false
    // Fades the row out and folds it away; false brings it back.
    property bool fading: false

    signal open()
    signal toggleDone()
    signal deleteTask()
    signal startTimer()
    signal stopTimer()
    signal stopWaiting()

    readonly property alias rules: rules
    property real shown: fading ? 0 : 1

    objectName: "task-row-card"
    implicitWidth: 320
    implicitHeight: frame.implicitHeight * shown
    opacity: shown
    clip: shown < 1

    Behavior on shown {
        NumberAnimation {
            duration: 600
            easing.type: Easing.InOutCubic
        }
    }

    // The menu is made on its first opening: a list of many rows builds none it does not show.
    property AppMenu menu: null
    function openMenu(parentItem, x, y) {
        if (!menu)
            menu = menuComponent.createObject(card)
        if (parentItem)
            menu.popup(parentItem, x, y)
        else
            menu.popup()
    }

    function run(action) {
        switch (action) {
        case "edit": card.open(); break
        case "toggleDone": card.toggleDone(); break
        case "stopWaiting": card.stopWaiting(); break
        case "start": card.startTimer(); break
        case "delete": card.deleteTask(); break
        }
    }

    TaskRowCardState {
        id: rules
        done: card.done
        running: card.running
        waiting: card.waiting
        waitingOnAgent: card.waitingOnAgent
        canStart: card.offersStart
        canStop: card.offersStop
        canStopWaiting: card.offersStopWaiting
        firstMeta: card.firstMeta
        secondMeta: card.secondMeta
        estimate: card.estimate
        runningTime: card.runningTime
        followUp: card.followUp
    }

    Rectangle {
        id: frame

        width: card.width
        height: implicitHeight
        implicitHeight: Math.max(48, content.implicitHeight + 16)
        radius: 12
        color: Theme.palette.surface
        border.width: Theme.hairline
        border.color: Theme.palette.border
        Accessible.role: Accessible.ListItem
        Accessible.name: card.title

        TapHandler {
            acceptedButtons: Qt.LeftButton
            onTapped: if (TaskDrag.touchPlatform) card.open()
            onDoubleTapped: if (!TaskDrag.touchPlatform) card.open()
        }

        TapHandler {
            acceptedButtons: Qt.RightButton
            enabled: !TaskDrag.touchPlatform
            onTapped: card.openMenu()
        }

        RowLayout {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 6
            anchors.rightMargin: 8
            spacing: 6

            IconLabel {
                objectName: "task-row-grab"
                glyph: Icons.dragHandle
                size: 18
                color: Theme.palette.textFaint

                HoverHandler {
                    cursorShape: Qt.OpenHandCursor
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    Label {
                        objectName: "task-row-title"
                        Layout.fillWidth: true
                        text: card.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        wrapMode: Text.NoWrap
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.bodyLarge
                        font.weight: 600
                        font.strikeout: card.done
                        color: card.done ? Theme.palette.textMuted : Theme.palette.textPrimary
                    }

                    IconLabel {
                        objectName: "task-row-repeats"
                        visible: card.repeats
                        glyph: Icons.repeat
                        size: 13
                        color: Theme.palette.textMuted

                        HoverHandler {
                            id: repeatHover
                        }

                        ToolTip.visible: repeatHover.hovered
                        ToolTip.delay: 400
                        ToolTip.text: "Repeats"
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    ProjectTag {
                        Layout.maximumWidth: Math.max(40, content.width * 0.5)
                        name: card.projectName
                        projectPalette: card.projectPalette
                        visible: card.projectName.length > 0
                    }

                    Label {
                        objectName: "task-row-meta"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: rules.metaText
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Theme.monoFont(Theme.textSize.label, rules.metaKind === TaskRowCardState.RunningTime ? 700 : 600)
                        color: {
                            switch (rules.metaKind) {
                            case TaskRowCardState.RunningTime:
                            case TaskRowCardState.Accent:
                                return Theme.accent
                            case TaskRowCardState.Warning:
                                return Theme.warning
                            default:
                                return Theme.palette.textMuted
                            }
                        }
                    }

                    StatusChip {
                        visible: rules.metaKind === TaskRowCardState.RunningChip
                    }

                    Item {
                        Layout.fillWidth: true
                        visible: rules.metaText.length === 0
                    }
                }

                RowLayout {
                    objectName: "task-row-waiting"
                    Layout.fillWidth: true
                    visible: card.waiting
                    spacing: 4

                    IconLabel {
                        glyph: card.waitingOnAgent ? Icons.agent : Icons.hourglass
                        size: 13
                        color: Theme.palette.textSecondary
                    }

                    Label {
                        Layout.fillWidth: true
                        text: card.waitingOn + (rules.followUpText.length > 0 ? "   " + rules.followUpText : "")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.caption
                        color: Theme.palette.textSecondary
                    }
                }
            }

            RoundButton {
                objectName: "task-row-play"
                visible: rules.showsPlay
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                padding: 0
                flat: true
                ToolTip.visible: hovered
                ToolTip.delay: 400
                ToolTip.text: "Start timer"
                Accessible.name: "Start timer"
                contentItem: IconLabel {
                    glyph: Icons.play
                    size: 18
                    color: Theme.accent
                }
                onClicked: card.startTimer()
            }

            RoundButton {
                objectName: "task-row-stop"
                visible: rules.showsStop
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                padding: 0
                flat: true
                ToolTip.visible: hovered
                ToolTip.delay: 400
                ToolTip.text: "Stop tracking"
                Accessible.name: "Stop tracking"
                contentItem: IconLabel {
                    glyph: Icons.stop
                    size: 18
                    color: Theme.accent
                }
                onClicked: card.stopTimer()
            }

            ToolButton {
                id: moreButton
                objectName: "task-row-more"
                visible: TaskDrag.touchPlatform
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                padding: 0
                Accessible.name: "More"
                contentItem: IconLabel {
                    glyph: Icons.moreVertical
                    size: 18
                    color: Theme.palette.textMuted
                }
                onClicked: card.openMenu(moreButton, 0, moreButton.height)
            }
        }
    }

    Component {
        id: menuComponent

        AppMenu {
            id: rowMenu
            objectName: "task-row-menu"

            Instantiator {
                model: rules.menuActions
                onObjectAdded: (index, item) => rowMenu.insertItem(index, item)
                onObjectRemoved: (index, item) => rowMenu.removeItem(item)

                AppMenuItem {
                    required property string modelData
                    objectName: "task-row-action-" + modelData
                    text: rules.menuLabel(modelData)
                    height: 48
                    Material.foreground: modelData === "delete" ? Theme.error : Theme.palette.textPrimary
                    // Closed first: the action can change the menu's own items (done ↔ not done), and a
                    // menu whose triggered item is replaced does not close itself.
                    onTriggered: {
                        rowMenu.close()
                        card.run(modelData)
                    }

                    // The divider that sets deleting apart from the other actions.
                    Rectangle {
                        visible: parent.modelData === "delete"
                        width: parent.width
                        height: Theme.hairline
                        color: Theme.palette.hairline
                    }
                }
            }
        }
    }
}
