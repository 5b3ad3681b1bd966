import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Today
// Today's hour grid: meetings and tracked work as blocks, side by side where they overlap, the now line
// and the all-day strip above. Free grid is dragged or double-tapped to log time. Every position and what
// a gesture does come from TodayTimelineModel.
Item {
    id: timeline

    // Timed schedule items (not all-day), as the screen filtered them.
    property var items: []
    property var allDayItems: []
    // The running TimerSession, or null.
    property var timerState: null
    // BusinessHours, or { start, end }.
    property var businessHours: ({ start: 8, end: 17 })
    property date today: new Date()
    // Where failures of the meeting actions show; none shows nothing.
    property SnackBarMessenger messenger: null
    signal toggle(string taskId)
    readonly property alias model: timelineModel

    objectName: "today-timeline"
    implicitWidth: 520
    implicitHeight: 720

    // A day of hundreds of blocks makes items only for those near what the scroller shows: the grid's
    // span from a view's height above it to one below, widened to whole steps so that scrolling
    // re-decides which blocks are made only now and then. Until a frame has shown the day's blocks, only
    // those in the view are made, so the day appears sooner and the ones above and below follow right
    // after. A block that arrives later builds its contents beyond the view only once a frame has shown
    // it.
    readonly property real seenStep: 480
    property real seenTop: 0
    property real seenBottom: -1
    property real viewTop: 0
    property real viewBottom: -1
    property var viewSpan: ({ top: 0, bottom: -1 })
    property var seenSpan: ({ top: 0, bottom: -1 })
    // Frames shown since blocks were first waiting for one; counted only while some wait.
    property int framesShown: 0
    property bool blocksWaiting: false
    // Whether the rest of the screen has its content; until then, and until a frame has shown the day's
    // blocks, only those in the view are made.
    property bool screenReady: true
    // A frame has shown the day's blocks with the screen ready: the ones around the view are made too.
    property bool widened: false
    // The scroll view's own flickable.
    property Flickable scroller: null

    function updateSeen() {
        const view = scroller
        if (!view || grid.width <= 0)
            return
        const top = grid.mapFromItem(view, 0, 0).y
        const height = Math.max(view.height, timeline.height)
        viewTop = top
        viewBottom = top + view.height
        seenTop = Math.floor((top - height) / seenStep) * seenStep
        seenBottom = Math.ceil((top + 2 * height) / seenStep) * seenStep
        // Each span as one value, so the blocks are listed afresh once per move.
        viewSpan = { top: viewTop, bottom: viewBottom }
        seenSpan = { top: seenTop, bottom: seenBottom }
    }

    Connections {
        target: timeline.blocksWaiting ? timeline.Window.window : null

        function onFrameSwapped() {
            timeline.blocksWaiting = false
            timeline.framesShown += 1
        }
    }

    Connections {
        target: !timeline.widened && timeline.screenReady && timelineModel.hasBlocks ? timeline.Window.window
                                                                                      : null

        // On a turn of its own, so that whatever else waits on the frame is not held up by it.
        function onFrameSwapped() {
            Qt.callLater(timeline.widen)
        }
    }

    function widen() {
        widened = true
    }

    onHeightChanged: updateSeen()
    Component.onCompleted: {
        scroller = scroll.contentItem
        updateSeen()
    }

    TodayTimelineModel {
        id: timelineModel

        items: timeline.items
        allDayItems: timeline.allDayItems
        timerState: timeline.timerState
        businessHours: timeline.businessHours
        today: timeline.today
        messenger: timeline.messenger
        contentWidth: Math.max(0, grid.width - 68)
        listedSpan: timeline.widened ? timeline.seenSpan : timeline.viewSpan
    }

    component MiniCheckbox: Rectangle {
        id: box

        property bool done
        property color tone
        signal clicked()

        width: 19
        height: 19
        radius: 6
        color: done ? tone : "transparent"
        border.width: done ? 0 : 2
        border.color: Theme.palette.border
        Behavior on color { ColorAnimation { duration: 140 } }

        IconLabel {
            anchors.centerIn: parent
            visible: box.done
            glyph: Icons.check
            size: 12
            color: Theme.onAccent
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: box.clicked()
        }
    }

    component Block: Item {
        id: blockItem

        required property var block
        readonly property var tones: Theme.projectPalette(block.color, Theme.dark)
        readonly property var outline: Theme.taskOutline(tones.base, 11, Theme.dark)

        objectName: block.key
        x: block.x
        y: block.y
        width: block.width
        height: block.height

        // Blocks are not free grid: they keep taps and drags from the slot selector below.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            cursorShape: blockItem.block.opens ? Qt.PointingHandCursor : Qt.ArrowCursor
            onDoubleClicked: mouse => {
                if (mouse.button === Qt.LeftButton) timelineModel.activate(blockItem.block.row)
            }
            onClicked: mouse => {
                if (mouse.button === Qt.RightButton)
                    timelineModel.openMenu(blockItem.block.row, mapToItem(null, mouse.x, mouse.y))
            }
        }

        // The frame count when the block arrived; none is shown before it has one.
        property int arrivedAtFrame: 2147483647
        readonly property bool shown: timeline.framesShown > arrivedAtFrame
        Component.onCompleted: {
            arrivedAtFrame = timeline.framesShown
            timeline.blocksWaiting = true
        }

        Loader {
            anchors.fill: parent
            active: blockItem.y + blockItem.height >= (blockItem.shown ? timeline.seenTop : timeline.viewTop)
                    && blockItem.y <= (blockItem.shown ? timeline.seenBottom : timeline.viewBottom)
            sourceComponent: blockItem.block.meeting ? meetingFrame : taskFrame
        }

        Component {
            id: taskFrame

            Rectangle {
                color: blockItem.outline.fill
                border.color: blockItem.outline.borderColor
                border.width: blockItem.outline.borderWidth
                radius: blockItem.outline.radius
                clip: true
                antialiasing: true

                Row {
                    x: 12
                    y: 3.5
                    width: parent.width - 24
                    spacing: 10

                    MiniCheckbox {
                        visible: blockItem.block.hasTask
                        done: blockItem.block.done
                        tone: blockItem.tones.base
                        onClicked: timeline.toggle(blockItem.block.taskId)
                    }

                    Column {
                        width: parent.width - (blockItem.block.hasTask ? 29 : 0)

                        OverflowTooltipText {
                            objectName: blockItem.block.titleKey
                            width: parent.width
                            text: blockItem.block.title
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.textSize.bodyLarge
                            font.weight: 700
                            font.strikeout: blockItem.block.done
                            color: blockItem.tones.ink
                            opacity: blockItem.block.done ? 0.55 : 1
                        }
                        Item { width: 1; height: 2 }
                        Row {
                            spacing: 6
                            width: parent.width

                            ProjectTag {
                                visible: name !== ""
                                width: Math.min(implicitWidth, parent.width - (chip.visible ? chip.width + 6 : 0))
                                projectPalette: blockItem.tones
                                name: blockItem.block.projectName
                            }
                            StatusChip {
                                id: chip
                                visible: blockItem.block.running
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                        Label {
                            objectName: blockItem.block.noteKey
                            visible: text !== ""
                            width: parent.width
                            topPadding: 4
                            text: blockItem.block.note
                            textFormat: Text.PlainText
                            font: Theme.uiFont(Theme.textSize.caption)
                            lineHeight: 1.2
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            color: blockItem.tones.ink
                            opacity: 0.68
                        }
                    }
                }
            }
        }

        Component {
            id: meetingFrame

            MeetingRsvpTreatment {
                responseStatus: blockItem.block.responseStatus
                blockColor: blockItem.tones.base
                radius: 11
                coloredSurface: true

                Rectangle {
                    width: blockItem.width
                    height: blockItem.height
                    radius: 11
                    color: blockItem.tones.tint
                    clip: true
                    antialiasing: true

                    Rectangle {
                        width: 4
                        height: parent.height
                        color: blockItem.tones.base
                    }

                    Column {
                        x: 12
                        y: 5
                        width: parent.width - 24

                        Row {
                            width: parent.width - (blockItem.block.link !== "" ? 28 : 0)
                            spacing: 6

                            IconLabel {
                                anchors.verticalCenter: parent.verticalCenter
                                glyph: blockItem.block.icon
                                size: 13
                                color: blockItem.tones.ink
                            }
                            OverflowTooltipText {
                                objectName: "timeline-meeting-title"
                                width: parent.width - 19 - (count.visible ? count.width + 6 : 0)
                                text: blockItem.block.title
                                font: Theme.uiFont(Theme.textSize.bodyLarge, 700)
                                color: blockItem.tones.ink
                            }
                            CalendarCountBadge {
                                id: count
                                visible: blockItem.block.showCalendarCount
                                anchors.verticalCenter: parent.verticalCenter
                                count: blockItem.block.calendarCount
                                tone: blockItem.tones.base
                            }
                        }
                        Item { width: 1; height: 2 }
                        Row {
                            spacing: 7
                            width: parent.width

                            AttendanceBadge {
                                anchors.verticalCenter: parent.verticalCenter
                                intent: blockItem.block.intent
                                past: blockItem.block.ended
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: text !== ""
                                width: Math.min(implicitWidth, parent.width / 2)
                                text: blockItem.block.location
                                textFormat: Text.PlainText
                                font: Theme.uiFont(Theme.textSize.caption)
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: blockItem.tones.ink
                            }
                            ProjectTag {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: name !== ""
                                projectPalette: blockItem.tones
                                name: blockItem.block.projectName
                            }
                        }
                    }

                    JoinMeetingButton {
                        visible: blockItem.block.link !== ""
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.topMargin: 2
                        anchors.rightMargin: 2
                        url: blockItem.block.link
                        color: blockItem.tones.base
                        messenger: timeline.messenger
                    }
                }
            }
        }
    }

    component AllDayChip: MeetingRsvpTreatment {
        id: chip

        required property var modelData
        readonly property var tones: Theme.projectPalette(modelData.color, Theme.dark)

        objectName: "timeline-all-day-chip-" + modelData.index
        responseStatus: modelData.responseStatus
        blockColor: tones.base
        radius: 8
        coloredSurface: true

        Rectangle {
            width: chip.width
            height: title.implicitHeight + 10
            radius: 8
            color: chip.tones.base

            OverflowTooltipText {
                id: title
                x: 10
                y: 5
                width: parent.width - 20
                text: chip.modelData.title
                font: Theme.uiFont(Theme.textSize.body, 600)
                color: Theme.onAccent
            }

            MouseArea {
                anchors.fill: parent
                enabled: chip.modelData.opens
                cursorShape: Qt.PointingHandCursor
                onDoubleClicked: timelineModel.activateAllDay(chip.modelData.index)
            }
        }
    }

    Connections {
        target: timeline.scroller

        function onContentYChanged() {
            timeline.updateSeen()
        }
        function onHeightChanged() {
            timeline.updateSeen()
        }
    }

    ScrollView {
        id: scroll

        anchors.fill: parent
        contentWidth: availableWidth
        leftPadding: 20
        rightPadding: 20
        topPadding: 18
        bottomPadding: 24

        Rectangle {
            id: card

            width: scroll.availableWidth
            implicitHeight: column.implicitHeight + 26
            radius: 16
            color: Theme.palette.surface
            border.width: 0.5
            border.color: Theme.palette.border

            BoxShadows {
                layers: Theme.palette.cardShadow
                radius: card.radius
            }

            Column {
                id: column

                x: 14
                y: 10
                width: card.width - 28

                Item {
                    objectName: "timeline-all-day-strip"
                    visible: timelineModel.allDayChips.length > 0
                    width: parent.width
                    height: strip.implicitHeight + 12

                    Row {
                        id: strip

                        width: parent.width

                        Label {
                            width: 54
                            topPadding: 3
                            rightPadding: 8
                            horizontalAlignment: Text.AlignRight
                            text: "all-day"
                            font: Theme.monoFont(Theme.textSize.micro)
                            color: Theme.palette.textMuted
                        }
                        Column {
                            width: parent.width - 54

                            Repeater {
                                model: timelineModel.allDayChips

                                Item {
                                    required property var modelData
                                    width: parent.width
                                    height: allDayChip.height + 4

                                    AllDayChip {
                                        id: allDayChip
                                        width: parent.width
                                        modelData: parent.modelData
                                    }
                                }
                            }
                        }
                    }

                    Rectangle {
                        y: strip.implicitHeight + 6
                        width: parent.width
                        height: 0.5
                        color: Theme.palette.border
                    }
                }

                Item {
                    id: grid

                    objectName: "timeline-grid"
                    width: parent.width
                    height: timelineModel.gridHeight

                    onYChanged: timeline.updateSeen()
                    onWidthChanged: timeline.updateSeen()

                    Repeater {
                        model: timelineModel.labels

                        Item {
                            required property string modelData
                            required property int index

                            y: index * 120
                            width: grid.width
                            height: 120

                            Label {
                                width: 54
                                y: -6
                                rightPadding: 8
                                horizontalAlignment: Text.AlignRight
                                text: parent.modelData
                                textFormat: Text.PlainText
                                font: Theme.monoFont(Theme.textSize.label, 600)
                                color: Theme.palette.textMuted
                            }
                            Rectangle {
                                x: 54
                                width: parent.width - 54
                                height: 0.5
                                color: Theme.palette.border
                            }
                        }
                    }

                    BlankSlotSelector {
                        objectName: "timeline-free-slots"
                        x: 68
                        width: grid.width - 68
                        height: grid.height
                        day: timeline.today
                        startHour: timelineModel.startHour
                        hourCount: timelineModel.labels.length
                        hourHeight: 120
                        color: Theme.accent
                        snapMinutes: 15
                        defaultMinutes: 30
                        onSelected: (start, end) => timelineModel.logTime(start, end)
                    }

                    Repeater {
                        model: timelineModel.blocks

                        Block {}
                    }

                    Item {
                        objectName: "timeline-now-line"
                        visible: timelineModel.nowVisible
                        enabled: false
                        x: 58
                        y: timelineModel.nowTop
                        width: grid.width - 58

                        Rectangle {
                            x: 0
                            y: -4
                            width: 8
                            height: 8
                            radius: 4
                            color: Theme.error
                        }
                        Rectangle {
                            x: 8
                            y: -0.75
                            width: parent.width - 8
                            height: 1.5
                            color: Theme.error
                        }
                    }
                }
            }
        }
    }
}
