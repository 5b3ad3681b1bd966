import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Tasks

// An interval being added or edited in place: "Start" and "Stop" as a day and a time each, the reason it
// cannot be saved under them, and its actions. The times live in the section's model.
Rectangle {
    id: editor

    required property TaskWorkIntervalsModel intervals
    // Editing a stored interval (it can be deleted from here); otherwise adding one.
    property bool existing: false
    signal pickDay(string field, string day)
    signal pickTime(string field, string time)
    signal deleteRequested()

    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: Theme.palette.fillSubtle
    border.width: 1
    border.color: Theme.accent

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        Repeater {
            model: [{
                    "field": "start",
                    "label": "Start"
                }, {
                    "field": "stop",
                    "label": "Stop"
                }]

            RowLayout {
                required property var modelData

                spacing: 6
                Layout.fillWidth: true

                Label {
                    text: modelData.label
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSize.body
                    font.weight: Font.DemiBold
                    color: Theme.palette.textSecondary
                    Layout.preferredWidth: 40
                }

                Segment {
                    objectName: editor.objectName + "-" + modelData.field + "-day"
                    glyph: Icons.calendarToday
                    text: modelData.field === "start" ? editor.intervals.startDayText : editor.intervals.stopDayText
                    tip: "Pick date"
                    enabled: !editor.intervals.saving
                    Layout.fillWidth: true
                    onClicked: editor.pickDay(modelData.field, modelData.field === "start" ? editor.intervals.startDay
                                                                                          : editor.intervals.stopDay)
                }

                Segment {
                    objectName: editor.objectName + "-" + modelData.field + "-time"
                    glyph: Icons.schedule
                    text: modelData.field === "start" ? editor.intervals.startTimeText : editor.intervals.stopTimeText
                    tip: "Pick time"
                    enabled: !editor.intervals.saving
                    Layout.preferredWidth: 110
                    onClicked: editor.pickTime(modelData.field, modelData.field === "start" ? editor.intervals.startTime
                                                                                           : editor.intervals.stopTime)
                }
            }
        }

        Label {
            objectName: editor.objectName + "-error"
            visible: editor.intervals.draftError !== ""
            text: editor.intervals.draftError
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.textSize.body
            color: Theme.error
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 6
            Layout.fillWidth: true

            SectionIconButton {
                objectName: editor.objectName + "-delete"
                visible: editor.existing
                glyph: Icons.remove
                tip: "Delete interval"
                tint: Theme.error
                enabled: !editor.intervals.saving
                onClicked: editor.deleteRequested()
            }

            Item {
                Layout.fillWidth: true
            }

            SectionButton {
                objectName: editor.objectName + "-cancel"
                text: "Cancel"
                compact: true
                enabled: !editor.intervals.saving
                onClicked: editor.intervals.cancelDraft()
            }

            SectionButton {
                objectName: editor.objectName + "-save"
                text: editor.intervals.saving ? "Saving…" : "Save"
                glyph: Icons.check
                compact: true
                enabled: editor.intervals.canSave
                onClicked: editor.intervals.saveDraft()
            }
        }
    }

    // A part of a field: a day or a time, opening its picker.
    component Segment: AbstractButton {
        id: segment

        property string glyph
        property string tip

        implicitHeight: 34
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.delay: 400
        ToolTip.text: tip
        Accessible.name: tip + ": " + text

        background: Rectangle {
            radius: 8
            color: segment.hovered ? Theme.palette.fill : Theme.palette.surface
            border.width: 1
            border.color: Theme.palette.border
        }

        contentItem: RowLayout {
            spacing: 6

            IconLabel {
                glyph: segment.glyph
                size: 14
                color: Theme.palette.textSecondary
                Layout.leftMargin: 8
            }

            Label {
                text: segment.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textSize.body
                color: Theme.palette.textPrimary
                Layout.fillWidth: true
                Layout.rightMargin: 6
            }
        }
    }
}
