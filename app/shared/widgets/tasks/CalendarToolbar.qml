import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// The bar over the week and month calendars: a title with an optional subtitle, previous / today / next,
// and the optional weekly-report, plan-the-week, extra and backlog buttons. An action left null shows no
// button; below 404 wide it turns compact.
Rectangle {
    id: bar

    property string title
    property string subtitle
    property var previousAction: null
    property var nextAction: null
    property var todayAction: null
    // Null counts as closed.
    property var backlogOpen: null
    property var backlogToggleAction: null
    property var weeklyReportAction: null
    property var planWeekAction: null
    property var extraAction: null
    property string extraTooltip: "Draft status update"
    property bool extraEnabled: true

    readonly property alias layout: layout

    objectName: "calendar-toolbar"
    implicitHeight: 58
    height: 58
    color: Theme.palette.surface

    CalendarToolbarLayout {
        id: layout
        width: bar.width
        backlogOpen: bar.backlogOpen === true
    }

    component NavButton: AbstractButton {
        id: navButton
        property string glyph
        property string tip
        property bool mirrorsInRtl: false
        implicitWidth: 28
        implicitHeight: 28
        hoverEnabled: true
        Accessible.name: tip
        ToolTip.visible: tip.length > 0 && hovered
        ToolTip.delay: 400
        ToolTip.text: tip
        background: Rectangle {
            radius: 7
            color: navButton.down ? Theme.palette.fillSubtle : Theme.palette.surface
            border.width: 0.5
            border.color: Theme.palette.border
        }
        contentItem: Item {
            IconLabel {
                anchors.centerIn: parent
                glyph: navButton.glyph
                size: 16
                color: Theme.palette.textMuted
                transform: Scale {
                    origin.x: 8
                    xScale: navButton.mirrorsInRtl && Qt.application.layoutDirection === Qt.RightToLeft ? -1 : 1
                }
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 0.5
        color: Theme.palette.hairline
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 22
        spacing: layout.gap

        RowLayout {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 10

            Label {
                objectName: "calendar-title"
                // Its own width, shrinking only when the bar runs out of room: a filling title capped at its
                // width was given less than its width beside the filler.
                Layout.preferredWidth: implicitWidth
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignVCenter
                text: bar.title
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.headlineLarge, 800)
                color: Theme.palette.textPrimary
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            Label {
                id: subtitleLabel
                objectName: "calendar-subtitle"
                visible: !layout.compact && bar.subtitle.length > 0
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignVCenter
                Layout.topMargin: 2
                text: bar.subtitle
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.bodyLarge, 500)
                color: Theme.palette.textFaint
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            Item {
                Layout.fillWidth: true
                visible: !subtitleLabel.visible
            }
        }

        Row {
            objectName: "calendar-nav"
            spacing: layout.navGap

            NavButton {
                objectName: "calendar-previous"
                glyph: Icons.chevronLeft
                mirrorsInRtl: true
                Accessible.name: "Previous"
                onClicked: if (bar.previousAction) bar.previousAction()
            }

            NavButton {
                objectName: "calendar-today"
                visible: layout.compact
                glyph: Icons.goToday
                tip: "Today"
                onClicked: if (bar.todayAction) bar.todayAction()
            }

            AbstractButton {
                id: todayPill
                objectName: "calendar-today-pill"
                visible: !layout.compact
                height: 28
                leftPadding: 12
                rightPadding: 12
                Accessible.name: "Today"
                background: Rectangle {
                    radius: 7
                    color: todayPill.down ? Theme.palette.fillSubtle : Theme.palette.surface
                    border.width: 0.5
                    border.color: Theme.palette.border
                }
                contentItem: Label {
                    text: "Today"
                    font: Theme.uiFont(Theme.textSize.body, 600)
                    color: Theme.palette.textMuted
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: if (bar.todayAction) bar.todayAction()
            }

            NavButton {
                objectName: "calendar-next"
                glyph: Icons.chevronRight
                mirrorsInRtl: true
                Accessible.name: "Next"
                onClicked: if (bar.nextAction) bar.nextAction()
            }
        }

        NavButton {
            objectName: "calendar-weekly-report"
            visible: bar.weeklyReportAction !== null
            glyph: Icons.weeklyReport
            tip: "Weekly report"
            onClicked: bar.weeklyReportAction()
        }

        NavButton {
            objectName: "calendar-plan-week"
            visible: bar.planWeekAction !== null
            glyph: Icons.plan
            tip: "Plan the week"
            onClicked: bar.planWeekAction()
        }

        NavButton {
            objectName: "calendar-extra"
            visible: bar.extraAction !== null
            enabled: bar.extraEnabled
            opacity: enabled ? 1 : 0.4
            glyph: Icons.edit
            tip: bar.extraTooltip
            onClicked: bar.extraAction()
        }

        AbstractButton {
            id: toggle
            objectName: "toggle-backlog"
            visible: bar.backlogToggleAction !== null
            implicitWidth: 28
            implicitHeight: 28
            hoverEnabled: true
            Accessible.name: layout.backlogTooltip
            ToolTip.visible: hovered
            ToolTip.delay: 400
            ToolTip.text: layout.backlogTooltip
            background: Rectangle {
                radius: 7
                color: layout.backlogOpen ? Theme.accent : Theme.palette.surface
                border.width: 0.5
                border.color: layout.backlogOpen ? Theme.accent : Theme.palette.border
            }
            contentItem: Item {
                IconLabel {
                    anchors.centerIn: parent
                    glyph: Icons.backlogToggle
                    size: 16
                    color: layout.backlogOpen ? Theme.onAccent : Theme.palette.textMuted
                }
            }
            onClicked: bar.backlogToggleAction()
        }
    }
}
