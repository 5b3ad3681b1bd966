import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.DayReplay
// The Work Day Replay: one day looked back on under the calendar toolbar. Every text and rule comes from
// DayReplayScreenModel; this file only lays it out.
Item {
    id: screen

    readonly property alias replayModel: replay

    DayReplayScreenModel {
        id: replay

        messenger: messenger
    }

    SnackBarMessenger {
        id: messenger
    }

    component Card: Rectangle {
        default property alias content: column.data
        property alias spacing: column.spacing

        Layout.fillWidth: true
        implicitHeight: column.implicitHeight + 32
        radius: 14
        color: Theme.palette.surface
        border.width: 1
        border.color: Theme.palette.border

        ColumnLayout {
            id: column

            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10
        }
    }

    component SectionTitle: Label {
        textFormat: Text.PlainText
        font: Theme.uiFont(Theme.textSize.subtitle, 700)
        color: Theme.palette.textPrimary
        Layout.fillWidth: true
    }

    component Dot: Rectangle {
        implicitWidth: 10
        implicitHeight: 10
        radius: 5
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.palette.hairline
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CalendarToolbar {
            Layout.fillWidth: true
            title: replay.title
            subtitle: replay.subtitle
            previousAction: () => replay.previousDay()
            nextAction: () => replay.nextDay()
            todayAction: () => replay.goToday()
            extraAction: () => replay.draftStandup()
            extraTooltip: "Draft standup"
            extraEnabled: replay.draftAvailable
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.palette.border
        }

        Item {
            objectName: "replay-empty"
            visible: replay.isEmpty
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                spacing: 8

                IconLabel {
                    glyph: Icons.replay
                    size: 36
                    color: Theme.palette.textMuted
                    Layout.alignment: Qt.AlignHCenter
                }

                Label {
                    objectName: "replay-empty-heading"
                    text: replay.emptyHeading
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font: Theme.uiFont(Theme.textSize.dialogTitle, 700)
                    color: Theme.palette.textPrimary
                    Layout.fillWidth: true
                }

                Label {
                    objectName: "replay-empty-body"
                    text: replay.emptyBody
                    visible: text !== ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font: Theme.uiFont(Theme.textSize.body, 500)
                    color: Theme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
        }

        ScrollView {
            id: scroller

            objectName: "replay-list"
            visible: !replay.isEmpty
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                id: body

                x: Math.max(16, (scroller.availableWidth - width) / 2)
                width: Math.min(scroller.availableWidth - 32, 760)
                spacing: 16

                Item {
                    implicitHeight: 8
                }

                Rectangle {
                    objectName: "replay-out-of-office"
                    visible: replay.outOfOffice
                    Layout.fillWidth: true
                    implicitHeight: oooRow.implicitHeight + 20
                    radius: 12
                    color: Theme.palette.warmSoft
                    border.width: 1
                    border.color: Theme.palette.warmBorder

                    RowLayout {
                        id: oooRow

                        x: 14
                        y: 10
                        width: parent.width - 28
                        spacing: 8

                        Label {
                            text: "Out of office"
                            font: Theme.uiFont(Theme.textSize.body, 700)
                            color: Theme.palette.textPrimary
                        }

                        Label {
                            text: replay.markerLabels
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.uiFont(Theme.textSize.body, 500)
                            color: Theme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                    }
                }

                Card {
                    objectName: "replay-summary"

                    Label {
                        textFormat: Text.PlainText
                        objectName: "replay-headline"
                        text: replay.headline
                        wrapMode: Text.WordWrap
                        font: Theme.uiFont(Theme.textSize.headline, 800)
                        color: Theme.palette.textPrimary
                        Layout.fillWidth: true
                    }

                    Label {
                        textFormat: Text.PlainText
                        text: replay.summarySubtitle
                        wrapMode: Text.WordWrap
                        font: Theme.uiFont(Theme.textSize.body, 500)
                        color: Theme.palette.textSecondary
                        Layout.fillWidth: true
                    }

                    Flow {
                        visible: replay.figures.length > 0
                        spacing: 24
                        Layout.fillWidth: true
                        Layout.topMargin: 6

                        Repeater {
                            model: replay.figures

                            Column {
                                required property var modelData

                                objectName: "replay-figure"
                                spacing: 2

                                Label {
                                    textFormat: Text.PlainText
                                    text: modelData.value
                                    font: Theme.uiFont(Theme.textSize.headline, 700)
                                    color: Theme.palette.textPrimary
                                }

                                Label {
                                    textFormat: Text.PlainText
                                    text: modelData.label
                                    font: Theme.uiFont(Theme.textSize.caption, 500)
                                    color: Theme.palette.textMuted
                                }
                            }
                        }
                    }
                }

                Card {
                    objectName: "replay-reflection"
                    spacing: 8

                    Label {
                        textFormat: Text.PlainText
                        text: replay.reflectionHeader
                        font: Theme.monoFont(Theme.textSize.label, 700, 1)
                        color: Theme.palette.textMuted
                    }

                    TextField {
                        id: reflectionField

                        objectName: "replay-reflection-field"
                        text: replay.reflectionText
                        placeholderText: replay.reflectionHint
                        placeholderTextColor: Theme.palette.textMuted
                        selectByMouse: true
                        font: Theme.uiFont(Theme.textSize.bodyLarge, 500)
                        Layout.fillWidth: true
                        onTextEdited: replay.editReflection(text)
                        onActiveFocusChanged: replay.setReflectionFocused(activeFocus)
                        onAccepted: replay.submitReflection()
                    }
                }

                UntrackedGapsCard {
                    day: replay.day
                    messenger: messenger
                    Layout.fillWidth: true
                }

                Card {
                    objectName: "replay-meetings"
                    visible: replay.meetings.length > 0
                    spacing: 0

                    SectionTitle {
                        text: "Meetings attended"
                        Layout.bottomMargin: 8
                    }

                    Repeater {
                        model: replay.meetings

                        ColumnLayout {
                            required property var modelData
                            required property int index

                            spacing: 0
                            Layout.fillWidth: true

                            Divider {
                                visible: index > 0
                            }

                            RowLayout {
                                objectName: "replay-meeting-row"
                                spacing: 10
                                Layout.fillWidth: true
                                Layout.topMargin: 8
                                Layout.bottomMargin: 8

                                Dot {
                                    color: modelData.color
                                }

                                ColumnLayout {
                                    spacing: 2
                                    Layout.fillWidth: true

                                    RowLayout {
                                        spacing: 6
                                        Layout.fillWidth: true

                                        Label {
                                            objectName: "replay-meeting-title"
                                            text: modelData.title
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            font: Theme.uiFont(Theme.textSize.bodyLarge, 600)
                                            color: Theme.palette.textPrimary
                                            Layout.fillWidth: true
                                        }

                                        InferredAttendanceMarker {
                                            visible: modelData.inferred
                                        }
                                    }

                                    Label {
                                        objectName: "replay-meeting-subtitle"
                                        text: modelData.subtitle
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font: Theme.uiFont(Theme.textSize.caption, 500)
                                        color: Theme.palette.textSecondary
                                        Layout.fillWidth: true
                                    }
                                }

                                Label {
                                    textFormat: Text.PlainText
                                    text: modelData.contribution
                                    font: Theme.monoFont(Theme.textSize.body, 600)
                                    color: Theme.palette.textSecondary
                                }
                            }
                        }
                    }
                }

                Card {
                    objectName: "replay-projects"
                    visible: replay.projects.length > 0

                    SectionTitle {
                        text: "Time by project"
                    }

                    Repeater {
                        model: replay.projects

                        ColumnLayout {
                            required property var modelData

                            objectName: "replay-project-row"
                            spacing: 6
                            Layout.fillWidth: true

                            RowLayout {
                                spacing: 10
                                Layout.fillWidth: true

                                Dot {
                                    color: modelData.color
                                }

                                Label {
                                    text: modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Theme.uiFont(Theme.textSize.bodyLarge, 500)
                                    color: Theme.palette.textPrimary
                                    Layout.fillWidth: true
                                }

                                Label {
                                    textFormat: Text.PlainText
                                    text: modelData.total
                                    font: Theme.monoFont(Theme.textSize.body, 600)
                                    color: Theme.palette.textSecondary
                                }
                            }

                            TimeBar {
                                objectName: "replay-project-bar"
                                segments: modelData.segments
                                trackColor: Theme.palette.fillSubtle
                                implicitHeight: 6
                                Layout.fillWidth: true
                                Layout.leftMargin: 20
                            }
                        }
                    }
                }

                Card {
                    objectName: "replay-tasks"
                    visible: replay.completedTasks.length > 0 || replay.carriedTasks.length > 0

                    SectionTitle {
                        text: "Tasks"
                    }

                    Label {
                        textFormat: Text.PlainText
                        objectName: "replay-completed-header"
                        visible: replay.completedTasks.length > 0
                        text: replay.completedHeader.toUpperCase()
                        font: Theme.monoFont(Theme.textSize.label, 700, 1)
                        color: Theme.palette.textMuted
                    }

                    Repeater {
                        model: replay.completedTasks

                        RowLayout {
                            required property var modelData

                            spacing: 10
                            Layout.fillWidth: true

                            IconLabel {
                                glyph: Icons.checkCircle
                                size: 18
                                color: Theme.accent
                            }

                            Label {
                                text: modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Theme.uiFont(Theme.textSize.bodyLarge, 500)
                                color: Theme.palette.textPrimary
                                Layout.fillWidth: true
                            }

                            Dot {
                                color: modelData.color
                            }

                            Label {
                                text: modelData.projectName
                                textFormat: Text.PlainText
                                font: Theme.uiFont(Theme.textSize.caption, 500)
                                color: Theme.palette.textSecondary
                            }
                        }
                    }

                    Divider {
                        visible: replay.completedTasks.length > 0 && replay.carriedTasks.length > 0
                    }

                    Label {
                        textFormat: Text.PlainText
                        objectName: "replay-carried-header"
                        visible: replay.carriedTasks.length > 0
                        text: replay.carriedHeader.toUpperCase()
                        font: Theme.monoFont(Theme.textSize.label, 700, 1)
                        color: Theme.palette.textMuted
                    }

                    Repeater {
                        model: replay.carriedTasks

                        RowLayout {
                            required property var modelData

                            spacing: 10
                            Layout.fillWidth: true

                            IconLabel {
                                glyph: DayReplayIcons.openTask
                                size: 18
                                color: Theme.palette.textMuted
                            }

                            Label {
                                text: modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Theme.uiFont(Theme.textSize.bodyLarge, 500)
                                color: Theme.palette.textPrimary
                                Layout.fillWidth: true
                            }

                            Dot {
                                color: modelData.color
                            }

                            Label {
                                text: modelData.projectName
                                textFormat: Text.PlainText
                                font: Theme.uiFont(Theme.textSize.caption, 500)
                                color: Theme.palette.textSecondary
                            }
                        }
                    }
                }

                Card {
                    objectName: "replay-agent-work"
                    visible: replay.agentWork.length > 0

                    SectionTitle {
                        text: "Agent work"
                    }

                    Repeater {
                        model: replay.agentWork

                        RowLayout {
                            required property var modelData

                            spacing: 10
                            Layout.fillWidth: true

                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true

                                Label {
                                    text: modelData.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Theme.uiFont(Theme.textSize.bodyLarge, 600)
                                    color: Theme.palette.textPrimary
                                    Layout.fillWidth: true
                                }

                                Label {
                                    objectName: "replay-agent-subtitle"
                                    text: modelData.subtitle
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Theme.uiFont(Theme.textSize.caption, 500)
                                    color: Theme.palette.textSecondary
                                    Layout.fillWidth: true
                                }
                            }

                            Label {
                                textFormat: Text.PlainText
                                visible: text !== ""
                                text: modelData.runtime
                                font: Theme.monoFont(Theme.textSize.body, 600)
                                color: Theme.palette.textSecondary
                            }
                        }
                    }
                }

                Card {
                    objectName: "replay-notes"
                    visible: replay.notes.length > 0

                    SectionTitle {
                        text: "Notes touched"
                    }

                    Repeater {
                        model: replay.notes

                        ItemDelegate {
                            required property var modelData

                            objectName: "replay-note-" + modelData.id
                            Layout.fillWidth: true
                            padding: 6
                            onClicked: replay.openNote(modelData.id)

                            contentItem: RowLayout {
                                spacing: 10

                                IconLabel {
                                    glyph: Icons.note
                                    size: 18
                                    color: Theme.palette.textMuted
                                }

                                Label {
                                    text: modelData.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Theme.uiFont(Theme.textSize.bodyLarge, 500)
                                    color: Theme.palette.textPrimary
                                    Layout.fillWidth: true
                                }

                                Rectangle {
                                    implicitWidth: badge.implicitWidth + 14
                                    implicitHeight: badge.implicitHeight + 4
                                    radius: 6
                                    color: Theme.palette.fillSubtle

                                    Label {
                                        textFormat: Text.PlainText
                                        id: badge

                                        objectName: "replay-note-badge"
                                        anchors.centerIn: parent
                                        text: modelData.badge
                                        font: Theme.uiFont(Theme.textSize.label, 600)
                                        color: Theme.palette.textSecondary
                                    }
                                }
                            }
                        }
                    }
                }

                Item {
                    implicitHeight: 24
                }
            }
        }
    }

    SnackBarHost {
        messenger: messenger
    }
}
