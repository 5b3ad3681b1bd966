import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Today
// Nothing is being timed: suggests starting the next task, or putting the prompt off. Narrow, it keeps
// only the title, start and later.
Rectangle {
    id: prompt

    property var task
    signal start()
    signal later()
    signal dismiss()

    readonly property string title: task ? task.title : ""
    readonly property bool compact: TodayWidgets.idlePromptCompact(width)

    objectName: "idle-work-prompt"
    implicitWidth: 480
    implicitHeight: Math.max(44, (compact ? compactRow.implicitHeight : fullRow.implicitHeight) + 10)
    radius: 8
    color: Theme.palette.surface
    border.width: Theme.hairline
    border.color: Theme.palette.border

    component IconButton: ToolButton {
        property string glyph
        property color tone: Theme.palette.textMuted
        property string tip
        implicitWidth: 30
        implicitHeight: 30
        padding: 0
        ToolTip.visible: hovered
        ToolTip.delay: 400
        ToolTip.text: tip
        Accessible.name: tip
        contentItem: IconLabel {
            glyph: parent.glyph
            size: 18
            color: parent.tone
        }
    }

    RowLayout {
        id: compactRow
        visible: prompt.compact
        anchors.fill: parent
        anchors.leftMargin: 9
        anchors.rightMargin: 9
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        spacing: 4

        Label {
            Layout.fillWidth: true
            text: prompt.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.body
            font.weight: 600
            color: Theme.palette.textPrimary
        }

        IconButton {
            objectName: "idle-work-prompt-start-suggested"
            glyph: Icons.play
            tone: Theme.accent
            tip: "Start " + prompt.title
            onClicked: prompt.start()
        }

        IconButton {
            objectName: "idle-work-prompt-defer"
            glyph: TodayIcons.snooze
            tip: "Later"
            onClicked: prompt.later()
        }
    }

    RowLayout {
        id: fullRow
        visible: !prompt.compact
        anchors.fill: parent
        anchors.leftMargin: 9
        anchors.rightMargin: 9
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        spacing: 0

        Label {
            objectName: "idle-work-prompt-label"
            text: "No active work"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.body
            font.bold: true
            color: Theme.palette.textPrimary
        }

        Label {
            Layout.leftMargin: 7
            Layout.rightMargin: 7
            text: "·"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.body
            color: Theme.palette.textMuted
        }

        AbstractButton {
            objectName: "idle-work-prompt-start-suggested"
            Layout.fillWidth: true
            implicitHeight: 30
            Accessible.name: "Start " + prompt.title
            onClicked: prompt.start()
            contentItem: RowLayout {
                spacing: 4

                IconLabel {
                    glyph: Icons.play
                    size: 16
                    color: Theme.accent
                }

                Label {
                    Layout.fillWidth: true
                    text: "Start " + prompt.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.body
                    font.weight: 600
                    color: Theme.accent
                }
            }

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }

        Button {
            objectName: "idle-work-prompt-defer"
            flat: true
            text: "Later"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.body
            topInset: 0
            bottomInset: 0
            implicitHeight: 30
            onClicked: prompt.later()
        }

        IconButton {
            objectName: "idle-work-prompt-dismiss"
            glyph: Icons.close
            tip: "Dismiss"
            onClicked: prompt.dismiss()
        }
    }
}
