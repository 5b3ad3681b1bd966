import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// The weekly report of the week holding `week`: the working time against what was recorded, the meetings
// whose attendance still decides whether they count, and the recorded time by day or by project. It takes
// its height from its content, for a scrolling page to hold. WeeklyReportViewModel decides every text,
// figure and bar; this file lays them out.
//
//   WeeklyReportView { week: screen.reportWeek; messenger: messenger; Layout.fillWidth: true }
Item {
    id: view

    property date week
    // The screen's snack bars, for the answers of the attendance card that fail.
    property SnackBarMessenger messenger
    readonly property alias reportModel: report
    // Narrow: the figure columns shrink and the links go under the switch.
    readonly property bool narrow: width < 560
    readonly property real figureWidth: narrow ? 72 : 92
    readonly property real chevronWidth: 20
    // Where a row's name starts: after the chevron's column.
    readonly property real indent: 10 + chevronWidth + 10

    implicitHeight: report.showsEmpty ? emptyBox.implicitHeight : body.implicitHeight

    WeeklyReportViewModel {
        id: report

        week: view.week
    }

    component Hairline: Rectangle {
        Layout.fillWidth: true
        implicitHeight: Theme.hairline
        color: Theme.palette.hairline
    }

    component Figure: Label {
        property bool emphasised: false

        Layout.preferredWidth: view.figureWidth
        Layout.alignment: Qt.AlignTop
        horizontalAlignment: Text.AlignRight
        textFormat: Text.PlainText
        font.family: Theme.monoFamily
        font.pixelSize: Theme.textSize.body
        font.weight: emphasised ? Font.ExtraBold : Font.DemiBold
        color: emphasised ? Theme.palette.textPrimary : Theme.palette.textSecondary
    }

    component TextLink: AbstractButton {
        id: link

        property string label

        padding: 4
        hoverEnabled: enabled
        Accessible.role: Accessible.Link
        Accessible.name: label
        contentItem: Label {
            text: link.label
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.body
            font.weight: Font.DemiBold
            font.underline: link.enabled && link.hovered
            color: link.enabled ? (Theme.dark ? Theme.accentInkDark : Theme.accentInk) : Theme.palette.textMuted
        }
        background: null
    }

    component Dot: Rectangle {
        implicitWidth: 8
        implicitHeight: 8
        radius: 4
        Layout.alignment: Qt.AlignVCenter
    }

    // The inline empty box: the whole report's, or the project table's.
    component EmptyBox: Rectangle {
        property alias text: emptyLabel.text

        implicitHeight: emptyColumn.implicitHeight + 40
        radius: 12
        color: Theme.palette.fillSubtle
        border.width: Theme.hairline
        border.color: Theme.palette.border

        ColumnLayout {
            id: emptyColumn

            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 8

            IconLabel {
                glyph: Icons.weeklyReport
                size: 28
                color: Theme.palette.textMuted
                Layout.alignment: Qt.AlignHCenter
            }

            Label {
                id: emptyLabel

                objectName: "report-empty-text"
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.body
                font.weight: Font.Medium
                color: Theme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
    }

    EmptyBox {
        id: emptyBox

        objectName: "report-empty"
        visible: report.showsEmpty
        width: view.width
        text: report.emptyText
    }

    ColumnLayout {
        id: body

        objectName: "report-body"
        visible: !report.showsEmpty
        width: view.width
        spacing: 16

        // Working time against what was recorded.
        Rectangle {
            objectName: "report-working-box"
            Layout.fillWidth: true
            implicitHeight: workingColumn.implicitHeight + 32
            radius: 12
            color: Theme.palette.surface
            border.width: Theme.hairline
            border.color: Theme.palette.border

            ColumnLayout {
                id: workingColumn

                x: 18
                y: 16
                width: parent.width - 36
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12

                    Label {
                        text: "Working time"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.bodyLarge
                        font.weight: Font.Bold
                        color: Theme.palette.textPrimary
                        Layout.fillWidth: true
                    }

                    Label {
                        objectName: "report-working-time"
                        text: report.workingTime
                        textFormat: Text.PlainText
                        font.family: Theme.monoFamily
                        font.pixelSize: Theme.textSize.title
                        font.weight: Font.ExtraBold
                        color: Theme.palette.textPrimary
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12

                    Label {
                        text: "Recorded against tasks & meetings"
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.body
                        font.weight: Font.Medium
                        color: Theme.palette.textSecondary
                        Layout.fillWidth: true
                    }

                    Label {
                        objectName: "report-recorded-time"
                        text: report.recordedTime
                        textFormat: Text.PlainText
                        font.family: Theme.monoFamily
                        font.pixelSize: Theme.textSize.bodyLarge
                        font.weight: Font.DemiBold
                        color: Theme.palette.textSecondary
                    }
                }

                TimeBar {
                    objectName: "report-working-bar"
                    segments: report.workingSegments
                    trackColor: Theme.palette.fill
                    implicitHeight: 10
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                }

                Hairline {}

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 2
                    spacing: 12

                    readonly property color tone: report.recordedExceeds ? Theme.warning : Theme.palette.textPrimary

                    IconLabel {
                        visible: report.recordedExceeds
                        glyph: Icons.warning
                        size: 16
                        color: parent.tone
                    }

                    Label {
                        objectName: "report-uncovered-label"
                        text: report.uncoveredLabel
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.bodyLarge
                        font.weight: Font.Bold
                        color: parent.tone
                        Layout.fillWidth: true
                    }

                    Label {
                        objectName: "report-uncovered-time"
                        text: report.uncoveredTime
                        textFormat: Text.PlainText
                        font.family: Theme.monoFamily
                        font.pixelSize: Theme.textSize.title
                        font.weight: Font.ExtraBold
                        color: parent.tone
                    }
                }

                RowLayout {
                    objectName: "report-timer-line"
                    visible: report.timerRunning
                    Layout.fillWidth: true
                    spacing: 8

                    IconLabel {
                        glyph: Icons.info
                        size: 16
                        color: Theme.palette.textMuted
                        Layout.alignment: Qt.AlignTop
                    }

                    Label {
                        text: report.timerText
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.caption
                        font.weight: Font.Medium
                        color: Theme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                }
            }
        }

        AttendanceReconciliationCard {
            week: view.week
            messenger: view.messenger
            Layout.fillWidth: true
        }

        // The breakdown switch, and the links that open or close every row.
        GridLayout {
            Layout.fillWidth: true
            columns: view.narrow ? 1 : 2
            rowSpacing: 8
            columnSpacing: 12

            SegmentedToggle {
                objectName: "report-breakdown"
                options: [{ value: "day", label: "By day" }, { value: "project", label: "By project" }]
                selected: report.breakdown
                onPicked: value => report.setBreakdown(value)
            }

            Row {
                visible: report.showsExpandLinks
                spacing: 8
                Layout.alignment: view.narrow ? Qt.AlignLeft : Qt.AlignRight | Qt.AlignVCenter

                TextLink {
                    objectName: "report-expand-all"
                    label: "Expand all"
                    enabled: report.canExpandAll
                    onClicked: report.expandAll()
                }

                TextLink {
                    objectName: "report-collapse-all"
                    label: "Collapse all"
                    enabled: report.canCollapseAll
                    onClicked: report.collapseAll()
                }
            }
        }

        // The day or project table.
        Rectangle {
            objectName: "report-table"
            Layout.fillWidth: true
            implicitHeight: table.implicitHeight
            radius: 12
            color: Theme.palette.surface
            border.width: Theme.hairline
            border.color: Theme.palette.border

            ColumnLayout {
                id: table

                width: parent.width
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: view.indent
                    Layout.rightMargin: 16
                    Layout.topMargin: 12
                    Layout.bottomMargin: 10
                    spacing: 10

                    Label {
                        text: report.columns[0]
                        textFormat: Text.PlainText
                        font.family: Theme.monoFamily
                        font.pixelSize: Theme.textSize.label
                        font.weight: Font.Bold
                        font.letterSpacing: 1
                        font.capitalization: Font.AllUppercase
                        color: Theme.palette.textMuted
                        Layout.fillWidth: true
                    }

                    Repeater {
                        model: 3

                        RowLayout {
                            required property int index
                            readonly property var key: report.legend[index]

                            spacing: 6
                            // Its spacer would otherwise make the heading share the row's spare width
                            // with the first column and leave its figures' column.
                            Layout.fillWidth: false
                            Layout.preferredWidth: view.figureWidth

                            Item {
                                Layout.fillWidth: true
                            }

                            Dot {
                                visible: parent.key !== undefined && !view.narrow
                                color: parent.key ? parent.key.color : "transparent"
                                implicitWidth: 7
                                implicitHeight: 7
                            }

                            Label {
                                objectName: "report-column-heading"
                                text: report.columns[parent.index + 1]
                                textFormat: Text.PlainText
                                font.family: Theme.monoFamily
                                font.pixelSize: Theme.textSize.label
                                font.weight: Font.Bold
                                font.letterSpacing: 1
                                font.capitalization: Font.AllUppercase
                                color: parent.index === 2 ? Theme.palette.textSecondary : Theme.palette.textMuted
                            }
                        }
                    }
                }

                Hairline {}

                EmptyBox {
                    objectName: "report-table-empty"
                    visible: report.tableEmptyText !== ""
                    text: report.tableEmptyText
                    color: "transparent"
                    border.width: 0
                    Layout.fillWidth: true
                }

                Repeater {
                    model: report.rows

                    ColumnLayout {
                        id: row

                        required property var modelData
                        required property int index

                        objectName: "report-row"
                        spacing: 0
                        Layout.fillWidth: true

                        Hairline {
                            visible: row.index > 0
                        }

                        AbstractButton {
                            id: rowButton

                            objectName: "report-row-button"
                            Layout.fillWidth: true
                            implicitHeight: rowLine.implicitHeight + 22
                            hoverEnabled: row.modelData.canOpen
                            focusPolicy: row.modelData.canOpen ? Qt.StrongFocus : Qt.NoFocus
                            Accessible.name: row.modelData.title
                            Accessible.role: row.modelData.canOpen ? Accessible.Button : Accessible.StaticText
                            onClicked: report.toggle(row.modelData.key)

                            background: Rectangle {
                                color: rowButton.hovered ? Theme.palette.fillSubtle : "transparent"
                                radius: 0
                            }

                            contentItem: Item {}

                            RowLayout {
                                id: rowLine

                                x: 10
                                y: 11
                                width: parent.width - 26
                                spacing: 10

                                IconLabel {
                                    objectName: "report-row-chevron"
                                    glyph: row.modelData.canOpen
                                           ? (row.modelData.open ? Icons.expandMore : Icons.chevronRight) : ""
                                    size: view.chevronWidth
                                    color: Theme.palette.textMuted
                                    Layout.alignment: Qt.AlignTop
                                }

                                Dot {
                                    visible: row.modelData.dot
                                    color: row.modelData.dot ? row.modelData.color : "transparent"
                                    implicitWidth: 10
                                    implicitHeight: 10
                                    Layout.alignment: Qt.AlignTop
                                    Layout.topMargin: 5
                                }

                                ColumnLayout {
                                    spacing: 3
                                    Layout.fillWidth: true

                                    Label {
                                        objectName: "report-row-title"
                                        text: row.modelData.title
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.textSize.bodyLarge
                                        font.weight: Font.DemiBold
                                        font.italic: row.modelData.titleItalic
                                        color: row.modelData.titleMuted ? Theme.palette.textMuted
                                                                        : Theme.palette.textPrimary
                                        Layout.fillWidth: true
                                    }

                                    Label {
                                        objectName: "report-row-subtitle"
                                        visible: text !== ""
                                        text: row.modelData.subtitle
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.textSize.caption
                                        font.weight: Font.Medium
                                        font.italic: row.modelData.subtitleItalic
                                        color: row.modelData.subtitleItalic ? Theme.palette.textMuted
                                                                            : Theme.palette.textSecondary
                                        Layout.fillWidth: true
                                    }

                                    TimeBar {
                                        objectName: "report-row-bar"
                                        segments: row.modelData.segments
                                        // A row without time keeps its place but draws no empty track.
                                        trackColor: row.modelData.hasTime ? Theme.palette.fillSubtle : "transparent"
                                        implicitHeight: 5
                                        Layout.fillWidth: true
                                        Layout.topMargin: 4
                                    }
                                }

                                Figure {
                                    objectName: "report-row-tasks"
                                    text: row.modelData.tasks
                                }

                                Figure {
                                    objectName: "report-row-meetings"
                                    text: row.modelData.meetings
                                }

                                Figure {
                                    objectName: "report-row-total"
                                    text: row.modelData.total
                                    emphasised: true
                                }
                            }
                        }

                        // An open row's lines: the day's projects, or the project's days.
                        Repeater {
                            model: row.modelData.lines

                            RowLayout {
                                id: line

                                required property var modelData
                                required property int index

                                objectName: "report-line"
                                spacing: 10
                                Layout.fillWidth: true
                                Layout.leftMargin: view.indent
                                Layout.rightMargin: 16
                                Layout.bottomMargin: index === row.modelData.lines.length - 1 ? 12 : 6

                                Dot {
                                    color: line.modelData.color
                                    Layout.alignment: Qt.AlignTop
                                    Layout.topMargin: 4
                                }

                                ColumnLayout {
                                    spacing: 3
                                    Layout.fillWidth: true

                                    Label {
                                        objectName: "report-line-title"
                                        text: line.modelData.title
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.textSize.body
                                        font.weight: Font.Medium
                                        font.italic: line.modelData.titleItalic
                                        color: Theme.palette.textSecondary
                                        Layout.fillWidth: true
                                    }

                                    TimeBar {
                                        objectName: "report-line-bar"
                                        segments: line.modelData.segments
                                        trackColor: "transparent"
                                        implicitHeight: 3
                                        Layout.fillWidth: true
                                    }
                                }

                                Figure {
                                    text: line.modelData.tasks
                                    font.pixelSize: Theme.textSize.caption
                                }

                                Figure {
                                    text: line.modelData.meetings
                                    font.pixelSize: Theme.textSize.caption
                                }

                                Figure {
                                    text: line.modelData.total
                                    font.pixelSize: Theme.textSize.caption
                                    emphasised: true
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
