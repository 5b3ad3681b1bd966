import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Orvel.Theme
import Orvel.Widgets
import Orvel.MeetingRecording

// One meeting occurrence's recording in its editor: the hint while nothing is recorded (or the language
// download), the running recording, its transcription, a failure to retry or discard, and the finished
// recording with its action items. Every rule lives in MeetingRecordingControlModel.
ColumnLayout {
    id: control

    property string meetingId
    property var occurrenceStart: null
    property SnackBarMessenger messenger: null
    readonly property alias model: panel

    objectName: "meeting-recording-control"
    visible: panel.row !== ""
    spacing: 6
    Layout.fillWidth: true
    Layout.topMargin: 8

    MeetingRecordingControlModel {
        id: panel

        meetingId: control.meetingId
        occurrenceStart: control.occurrenceStart
        messenger: control.messenger
    }

    component Hint: Label {
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        lineHeight: 1.3
        font: Theme.uiFont(Theme.textSize.caption, 500)
        color: Theme.palette.textMuted
        Layout.fillWidth: true
    }

    component RowTitle: Label {
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: Theme.uiFont(Theme.textSize.body, 600)
        color: Theme.palette.textPrimary
        Layout.fillWidth: true
    }

    component PanelButton: AbstractButton {
        id: button

        property bool filled: false
        property string glyph
        property color tone: Theme.palette.selectedText

        leftPadding: 12
        rightPadding: 12
        implicitHeight: 32
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        hoverEnabled: true
        enabled: !panel.busy
        opacity: enabled ? 1 : 0.45
        Accessible.name: text
        background: Rectangle {
            radius: 9
            color: button.filled ? (button.down ? Qt.darker(Theme.accent, 1.15) : (button.hovered ? Qt.lighter(Theme.accent, 1.08) : Theme.accent))
                                 : (button.hovered ? Theme.palette.fillSubtle : "transparent")
        }
        contentItem: Row {
            spacing: 6

            IconLabel {
                visible: button.glyph !== ""
                anchors.verticalCenter: parent.verticalCenter
                glyph: button.glyph
                size: 15
                color: button.filled ? Theme.onAccent : button.tone
            }

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.body, 600)
                color: button.filled ? Theme.onAccent : button.tone
            }
        }
    }

    component RoundIconButton: AbstractButton {
        id: round

        property string glyph
        property string tip

        implicitWidth: 28
        implicitHeight: 28
        hoverEnabled: true
        enabled: !panel.busy
        opacity: enabled ? 1 : 0.45
        ToolTip.visible: hovered && tip !== ""
        ToolTip.delay: 400
        ToolTip.text: tip
        Accessible.name: tip
        background: Rectangle {
            radius: 8
            color: round.hovered ? Theme.palette.fill : "transparent"
        }
        contentItem: IconLabel {
            glyph: round.glyph
            size: 16
            color: Theme.palette.textSecondary
        }
    }

    Loader {
        id: rowLoader

        sourceComponent: ({
                "idle": idleRow,
                "recording": recordingRow,
                "processing": processingRow,
                "failed": failedRow,
                "completed": completedRow
            })[panel.row] ?? null
        Layout.fillWidth: true
    }

    // Nothing recorded (or the last one cancelled).
    Component {
        id: idleRow

        ColumnLayout {
            objectName: "recording-idle"
            spacing: 6
            Layout.fillWidth: true

            Hint {
                objectName: "recording-idle-hint"
                visible: panel.modelInstalled
                text: "To record and transcribe this meeting on-device, right-click it on the schedule and choose Record meeting, or flip Record when the join screen appears. The transcript lands in the attached note."
            }

            RowLayout {
                visible: !panel.modelInstalled && panel.downloading
                spacing: 10

                Item {
                    implicitWidth: 18
                    implicitHeight: 18

                    BusyIndicator {
                        objectName: "recording-download-indeterminate"
                        anchors.centerIn: parent
                        visible: panel.downloadProgress < 0
                        running: visible
                        width: 26
                        height: 26
                    }

                    Shape {
                        objectName: "recording-download-progress"
                        anchors.fill: parent
                        visible: panel.downloadProgress >= 0

                        ShapePath {
                            strokeColor: Theme.palette.border
                            strokeWidth: 2
                            fillColor: "transparent"

                            PathAngleArc {
                                centerX: 9
                                centerY: 9
                                radiusX: 8
                                radiusY: 8
                                startAngle: 0
                                sweepAngle: 360
                            }
                        }

                        ShapePath {
                            strokeColor: Theme.accent
                            strokeWidth: 2
                            fillColor: "transparent"
                            capStyle: ShapePath.RoundCap

                            PathAngleArc {
                                centerX: 9
                                centerY: 9
                                radiusX: 8
                                radiusY: 8
                                startAngle: -90
                                sweepAngle: 360 * Math.max(0, Math.min(1, panel.downloadProgress))
                            }
                        }
                    }
                }

                Label {
                    text: "Downloading language model…"
                    font: Theme.uiFont(Theme.textSize.body, 500)
                    color: Theme.palette.textSecondary
                }
            }

            AbstractButton {
                id: downloadButton

                objectName: "recording-download"
                visible: !panel.modelInstalled && !panel.downloading
                leftPadding: 14
                rightPadding: 14
                implicitHeight: 34
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                hoverEnabled: true
                Accessible.name: "Download language"
                onClicked: panel.download()
                background: Rectangle {
                    radius: 10
                    color: downloadButton.hovered ? Theme.palette.fillSubtle : "transparent"
                    border.width: 1
                    border.color: Theme.palette.border
                }
                contentItem: Row {
                    spacing: 6

                    IconLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: MeetingRecordingIcons.download
                        size: 15
                        color: Theme.palette.selectedText
                    }

                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Download language"
                        font: Theme.uiFont(Theme.textSize.body, 600)
                        color: Theme.palette.selectedText
                    }
                }
            }

            Hint {
                objectName: "recording-download-hint"
                visible: !panel.modelInstalled
                text: "Transcription needs a one-time language model download before the first recording."
            }
        }
    }

    // Recording now.
    Component {
        id: recordingRow

        ColumnLayout {
            objectName: "recording-active"
            spacing: 4
            Layout.fillWidth: true

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                IconLabel {
                    glyph: Icons.recording
                    size: 14
                    color: Theme.error
                }

                RowTitle {
                    text: "Recording…"
                }

                Label {
                    objectName: "recording-elapsed-time"
                    text: panel.elapsedText
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: Theme.textSize.body
                    color: Theme.palette.textSecondary
                }

                PanelButton {
                    objectName: "recording-cancel"
                    text: "Cancel"
                    onClicked: panel.cancel()
                }

                PanelButton {
                    objectName: "recording-stop-button"
                    text: "Stop"
                    filled: true
                    onClicked: panel.stop()
                }
            }

            Hint {
                objectName: "recording-capture-hint"
                text: panel.captureHint
            }

            Label {
                objectName: "recording-live-line"
                visible: panel.liveText !== ""
                text: panel.liveText
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.italic: true
                font.pixelSize: Theme.textSize.caption
                color: Theme.palette.textMuted
                Layout.fillWidth: true
                Layout.topMargin: 4
            }
        }
    }

    // Being transcribed.
    Component {
        id: processingRow

        RowLayout {
            objectName: "recording-processing"
            spacing: 10
            Layout.fillWidth: true

            BusyIndicator {
                running: parent.visible
                implicitWidth: 24
                implicitHeight: 24
            }

            RowTitle {
                text: "Transcribing the recording…"
            }
        }
    }

    // Transcription failed.
    Component {
        id: failedRow

        ColumnLayout {
            objectName: "recording-failed"
            spacing: 6
            Layout.fillWidth: true

            RowLayout {
                spacing: 8

                IconLabel {
                    glyph: Icons.errorOutline
                    size: 16
                    color: Theme.error
                }

                RowTitle {
                    text: "Transcription failed"
                }
            }

            Hint {
                objectName: "recording-failed-reason"
                visible: text !== ""
                text: panel.errorHint
            }

            RowLayout {
                spacing: 6

                PanelButton {
                    objectName: "recording-retry"
                    visible: panel.canRetry
                    text: "Retry"
                    filled: true
                    onClicked: panel.retry()
                }

                PanelButton {
                    objectName: "recording-discard"
                    text: "Discard"
                    onClicked: panel.discard()
                }
            }
        }
    }

    // Transcribed into the note.
    Component {
        id: completedRow

        ColumnLayout {
            objectName: "recording-completed"
            spacing: 6
            Layout.fillWidth: true

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                IconLabel {
                    glyph: Icons.checkCircle
                    size: 16
                    color: Theme.success
                }

                RowTitle {
                    text: "Recording ready"
                }

                PanelButton {
                    objectName: "recording-remove"
                    text: "Remove"
                    glyph: Icons.remove
                    onClicked: panel.remove()
                }
            }

            Hint {
                text: "Saved to the attached note"
            }

            ColumnLayout {
                objectName: "recording-action-items"
                visible: items.count > 0
                spacing: 2
                Layout.fillWidth: true
                Layout.topMargin: 4

                RowLayout {
                    Layout.fillWidth: true

                    Label {
                        text: "Action items"
                        font: Theme.uiFont(Theme.textSize.caption, 700)
                        color: Theme.palette.textSecondary
                        Layout.fillWidth: true
                    }

                    PanelButton {
                        objectName: "recording-add-all"
                        text: "Add all as tasks"
                        enabled: panel.canAddAll
                        onClicked: panel.addAll()
                    }
                }

                Repeater {
                    id: items

                    model: panel.actionItems

                    delegate: RowLayout {
                        id: itemRow

                        required property int index
                        required property string text
                        required property bool handled
                        required property bool filtered
                        required property string reasonLabel
                        required property string addTooltip
                        required property bool canTrackWaiting

                        objectName: "recording-item-" + index
                        spacing: 6
                        Layout.fillWidth: true

                        Item {
                            implicitWidth: 28
                            implicitHeight: 28

                            IconLabel {
                                objectName: "recording-item-done-" + itemRow.index
                                anchors.centerIn: parent
                                visible: itemRow.handled
                                glyph: Icons.check
                                size: 16
                                color: Theme.success
                            }

                            RoundIconButton {
                                objectName: "recording-item-add-" + itemRow.index
                                visible: !itemRow.handled
                                glyph: Icons.add
                                tip: itemRow.addTooltip
                                onClicked: panel.addItem(itemRow.index)
                            }
                        }

                        Label {
                            objectName: "recording-item-text-" + itemRow.index
                            text: itemRow.text
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font.pixelSize: Theme.textSize.body
                            font.strikeout: itemRow.handled
                            color: itemRow.handled ? Theme.palette.textMuted : Theme.palette.textPrimary
                            Layout.fillWidth: true
                        }

                        Label {
                            objectName: "recording-item-reason-" + itemRow.index
                            visible: itemRow.filtered
                            text: itemRow.reasonLabel
                            textFormat: Text.PlainText
                            font: Theme.uiFont(Theme.textSize.label, 600)
                            color: Theme.palette.textMuted
                        }

                        RoundIconButton {
                            objectName: "recording-item-wait-" + itemRow.index
                            visible: itemRow.canTrackWaiting
                            glyph: Icons.hourglass
                            tip: "Track as waiting on them"
                            onClicked: panel.trackAsWaiting(itemRow.index)
                        }
                    }
                }
            }

            Hint {
                objectName: "recording-stored-note"
                visible: text !== ""
                text: panel.errorHint
            }

            Hint {
                objectName: "recording-silent-audio"
                visible: text !== ""
                text: panel.silentAudioHint
            }
        }
    }
}
