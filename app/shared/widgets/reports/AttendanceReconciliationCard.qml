import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// The week's past meetings whose attendance still decides whether they count: those Orvel settled from
// what it had, and those that need the user's answer. It takes no room while there is nothing to settle.
// AttendanceReconciliationCardModel decides every text, key and selection; this file lays them out.
//
//   AttendanceReconciliationCard { week: view.week; messenger: screenMessenger; Layout.fillWidth: true }
Rectangle {
    id: card

    property date week
    // Where a failed answer is told; without one it is only logged.
    property SnackBarMessenger messenger
    readonly property alias cardModel: attendance
    // Narrow: the answers go under the meeting's lines.
    readonly property bool narrow: width < 520

    objectName: "attendance-reconciliation-card"
    visible: attendance.shown
    implicitWidth: 0
    implicitHeight: visible ? column.implicitHeight + 32 : 0
    radius: 12
    color: Theme.palette.surface
    border.width: Theme.hairline
    border.color: Theme.palette.border

    AttendanceReconciliationCardModel {
        id: attendance

        week: card.week
        messenger: card.messenger
    }

    component GroupLabel: Label {
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.caption
        font.weight: Font.Bold
        font.letterSpacing: 0.3
        color: Theme.palette.textMuted
        Layout.fillWidth: true
        Layout.topMargin: 6
    }

    // One entry: its title with the inferred marker when Orvel settled it, its line of when, what and
    // why, and the two answers.
    Component {
        id: entryRow

        ColumnLayout {
            id: entry

            required property int index
            required property string key
            required property string title
            required property string detail
            required property bool inferred
            required property string selected
            required property string attendedKey
            required property string notAttendedKey
            required property bool busy

            objectName: "attendance-entry-" + key
            spacing: 0
            Layout.fillWidth: true

            Rectangle {
                visible: entry.index > 0
                implicitHeight: Theme.hairline
                color: Theme.palette.hairline
                Layout.fillWidth: true
                Layout.bottomMargin: 8
            }

            GridLayout {
                columns: card.narrow ? 1 : 2
                rowSpacing: 8
                columnSpacing: 12
                Layout.fillWidth: true

                ColumnLayout {
                    spacing: 3
                    Layout.fillWidth: true

                    RowLayout {
                        spacing: 8
                        Layout.fillWidth: true

                        Label {
                            id: titleLabel

                            objectName: "attendance-entry-title"
                            text: entry.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.textSize.bodyLarge
                            font.weight: Font.DemiBold
                            color: Theme.palette.textPrimary
                            // An elided label reports its elided width, so the title's room is measured.
                            Layout.fillWidth: true
                            Layout.preferredWidth: Math.ceil(titleMetrics.advanceWidth) + 1
                            Layout.maximumWidth: Layout.preferredWidth

                            TextMetrics {
                                id: titleMetrics

                                font: titleLabel.font
                                text: entry.title
                            }
                        }

                        InferredAttendanceMarker {
                            visible: entry.inferred
                            Layout.alignment: Qt.AlignVCenter
                        }

                        Item {
                            Layout.fillWidth: true
                        }
                    }

                    Label {
                        objectName: "attendance-entry-detail"
                        text: entry.detail
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.caption
                        font.weight: Font.Medium
                        color: Theme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                }

                SegmentedToggle {
                    objectName: "attendance-answers-" + entry.key
                    options: [{ value: "attended", label: "Attended", key: entry.attendedKey },
                              { value: "notAttended", label: "Didn’t", key: entry.notAttendedKey }]
                    selected: entry.selected
                    enabled: !entry.busy
                    opacity: entry.busy ? 0.6 : 1
                    Layout.alignment: card.narrow ? Qt.AlignLeft : Qt.AlignRight | Qt.AlignVCenter
                    onPicked: value => attendance.answer(value === "attended" ? entry.attendedKey
                                                                              : entry.notAttendedKey)
                }
            }
        }
    }

    ColumnLayout {
        id: column

        x: 18
        y: 16
        width: parent.width - 36
        spacing: 8

        RowLayout {
            spacing: 10
            Layout.fillWidth: true

            IconLabel {
                glyph: Icons.people
                size: 20
                color: Theme.palette.textSecondary
                Layout.alignment: Qt.AlignTop
            }

            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true

                Label {
                    text: attendance.heading
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.bodyLarge
                    font.weight: Font.Bold
                    color: Theme.palette.textPrimary
                    Layout.fillWidth: true
                }

                Label {
                    objectName: "attendance-header"
                    text: attendance.header
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.body
                    font.weight: Font.Medium
                    color: Theme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
        }

        GroupLabel {
            objectName: "attendance-settled-label"
            visible: text !== ""
            text: attendance.settledLabel
        }

        Repeater {
            model: attendance.settled
            delegate: entryRow
        }

        GroupLabel {
            objectName: "attendance-asking-label"
            visible: text !== ""
            text: attendance.askingLabel
        }

        Repeater {
            model: attendance.asking
            delegate: entryRow
        }
    }
}
