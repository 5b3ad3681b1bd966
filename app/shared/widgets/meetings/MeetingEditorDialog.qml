import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// One meeting: its own data read-only, and what Orvel keeps about it (attendance, note, project,
// recording). Opened by showMeetingEditorById on the root navigator; every rule lives in
// MeetingEditorModel.
Popup {
    id: dialog

    // The meeting row and, for one occurrence of a series, its start (from the navigator's properties).
    property var meeting
    property var occurrenceStart: null
    // Nothing to report: the dialog's changes are written as they are made.
    property var result

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    width: Math.min(460, (parent ? parent.width : 460) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : 760) - 48)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    font.family: Theme.fontFamily
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.foreground: Theme.palette.textPrimary

    Overlay.modal: Rectangle {
        color: Theme.dialogBarrier
    }

    background: Rectangle {
        radius: 18
        color: Theme.palette.surface
        border.width: Theme.dark ? 0.5 : 0
        border.color: Theme.palette.border

        BoxShadows {
            radius: 18
            layers: [Theme.palette.raisedShadow]
        }
    }

    component SectionLabel: Label {
        textFormat: Text.PlainText
        font: Theme.uiFont(Theme.textSize.caption, 700)
        color: Theme.palette.textSecondary
        Layout.topMargin: 18
        Layout.fillWidth: true
    }

    component FilledButton: AbstractButton {
        id: filled

        leftPadding: 16
        rightPadding: 16
        topPadding: 9
        bottomPadding: 9
        implicitHeight: Math.max(36, implicitContentHeight + topPadding + bottomPadding)
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        hoverEnabled: true
        Accessible.name: text
        background: Rectangle {
            radius: 10
            color: filled.down ? Qt.darker(Theme.accent, 1.15) : (filled.hovered ? Qt.lighter(Theme.accent, 1.08) : Theme.accent)
        }
        contentItem: Label {
            text: filled.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font: Theme.uiFont(Theme.textSize.body, 600)
            color: Theme.onAccent
        }
    }

    component OutlinedButton: AbstractButton {
        id: outlined

        leftPadding: 14
        rightPadding: 14
        implicitHeight: 34
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        hoverEnabled: true
        opacity: enabled ? 1 : 0.5
        Accessible.name: text
        background: Rectangle {
            radius: 10
            color: outlined.hovered ? Theme.palette.fillSubtle : "transparent"
            border.width: 1
            border.color: Theme.palette.border
        }
        contentItem: Label {
            text: outlined.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font: Theme.uiFont(Theme.textSize.body, 600)
            color: Theme.palette.selectedText
        }
    }

    component IconButton: AbstractButton {
        id: iconButton

        property string glyph
        property string tip

        implicitWidth: 30
        implicitHeight: 30
        hoverEnabled: true
        ToolTip.visible: hovered && tip !== ""
        ToolTip.delay: 400
        ToolTip.text: tip
        Accessible.name: tip
        background: Rectangle {
            radius: 8
            color: iconButton.hovered ? Theme.palette.fill : "transparent"
        }
        contentItem: IconLabel {
            glyph: iconButton.glyph
            size: 16
            color: Theme.palette.textSecondary
        }
    }

    component DetailRow: RowLayout {
        property string glyph
        property string text

        spacing: 8
        Layout.fillWidth: true

        IconLabel {
            glyph: parent.glyph
            size: 14
            color: Theme.palette.textMuted
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 2
        }

        Label {
            text: parent.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.35
            font: Theme.uiFont(Theme.textSize.body, 500)
            color: Theme.palette.textPrimary
            Layout.fillWidth: true
        }
    }

    contentItem: Loader {
        active: dialog.visible
        sourceComponent: Item {
            implicitHeight: column.implicitHeight

            MeetingEditorModel {
                id: editor

                meeting: dialog.meeting
                occurrenceStart: dialog.occurrenceStart
                messenger: messenger
                onCloseRequested: dialog.close()
            }

            TaskCreationProjectsModel {
                id: projects
            }

            SnackBarMessenger {
                id: messenger
            }

            NotePickerDialog {
                id: notePicker

                excludeIds: editor.noteId !== "" ? [editor.noteId] : []
                onPicked: (noteId, title) => editor.linkNote(noteId)
            }

            ColumnLayout {
                id: column

                anchors.fill: parent
                spacing: 0

                // Header: title and close.
                Item {
                    Layout.fillWidth: true
                    implicitHeight: header.implicitHeight + 14 + 12

                    RowLayout {
                        id: header

                        anchors.fill: parent
                        anchors.leftMargin: 18
                        anchors.rightMargin: 12
                        anchors.topMargin: 14
                        anchors.bottomMargin: 12

                        Label {
                            text: "Meeting"
                            font: Theme.uiFont(Theme.textSize.dialogTitle, 800)
                            color: Theme.palette.textPrimary
                            Layout.fillWidth: true
                        }

                        IconButton {
                            objectName: "meeting-editor-close"
                            glyph: Icons.close
                            tip: "Close"
                            onClicked: dialog.close()
                        }
                    }

                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 0.5
                        color: Theme.palette.border
                    }
                }

                ScrollView {
                    id: scroller

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    implicitHeight: body.implicitHeight + 36
                    contentWidth: availableWidth
                    clip: true

                    ColumnLayout {
                        id: body

                        x: 18
                        y: 18
                        width: scroller.availableWidth - 36
                        spacing: 0

                        // The meeting's own data.
                        Rectangle {
                            objectName: "meeting-editor-source"
                            Layout.fillWidth: true
                            implicitHeight: source.implicitHeight + 12 + 14
                            radius: 12
                            color: "transparent"
                            border.width: 1
                            border.color: Theme.palette.border

                            ColumnLayout {
                                id: source

                                x: 14
                                y: 12
                                width: parent.width - 28
                                spacing: 8

                                ColumnLayout {
                                    visible: editor.google
                                    spacing: 2
                                    Layout.fillWidth: true

                                    RowLayout {
                                        spacing: 6
                                        Layout.fillWidth: true

                                        IconLabel {
                                            glyph: Icons.calendar
                                            size: 14
                                            color: Theme.palette.textMuted
                                        }

                                        Label {
                                            text: "FROM GOOGLE CALENDAR"
                                            font.family: Theme.fontFamily
                                            font.pixelSize: Theme.textSize.label
                                            font.weight: Font.Bold
                                            font.letterSpacing: 0.4
                                            color: Theme.palette.textMuted
                                            Layout.fillWidth: true
                                        }

                                        IconButton {
                                            objectName: "meeting-editor-open-calendar"
                                            visible: editor.hasCalendarUrl
                                            glyph: Icons.openExternal
                                            tip: "Open in Google Calendar"
                                            onClicked: editor.openInGoogleCalendar()
                                        }

                                        IconLabel {
                                            id: pending

                                            objectName: "meeting-editor-calendar-pending"
                                            visible: !editor.hasCalendarUrl
                                            glyph: Icons.pending
                                            size: 16
                                            color: Theme.palette.textFaint

                                            HoverHandler {
                                                id: pendingHover
                                            }

                                            ToolTip.visible: pendingHover.hovered
                                            ToolTip.delay: 400
                                            ToolTip.text: "Google Calendar link will appear after the next sync"
                                        }
                                    }

                                    Label {
                                        text: "Synced — edit these in Google Calendar"
                                        font: Theme.uiFont(Theme.textSize.label, 500)
                                        color: Theme.palette.textMuted
                                        Layout.fillWidth: true
                                    }
                                }

                                Label {
                                    objectName: "meeting-editor-title"
                                    text: editor.title
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font: Theme.uiFont(Theme.textSize.title, 700)
                                    color: Theme.palette.textPrimary
                                    Layout.fillWidth: true
                                    Layout.topMargin: editor.google ? 4 : 0
                                }

                                DetailRow {
                                    objectName: "meeting-editor-time"
                                    glyph: Icons.schedule
                                    text: editor.timeText
                                }

                                DetailRow {
                                    visible: editor.location !== ""
                                    glyph: Icons.place
                                    text: editor.location
                                }

                                DetailRow {
                                    objectName: "meeting-editor-attendees"
                                    visible: editor.attendeesText !== ""
                                    glyph: Icons.people
                                    text: editor.attendeesText
                                }

                                FilledButton {
                                    objectName: "meeting-editor-join"
                                    visible: editor.joinText !== ""
                                    text: editor.joinText
                                    onClicked: editor.join()
                                    Layout.topMargin: 4
                                }
                            }
                        }

                        // The calendars it was merged from.
                        SectionLabel {
                            visible: editor.calendars.length > 1
                            text: "Calendars"
                        }

                        Label {
                            objectName: "meeting-editor-calendars-text"
                            visible: editor.calendars.length > 1
                            text: editor.calendarsText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            lineHeight: 1.35
                            font: Theme.uiFont(Theme.textSize.caption, 500)
                            color: Theme.palette.textMuted
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                        }

                        ColumnLayout {
                            visible: editor.calendars.length > 1
                            spacing: 6
                            Layout.fillWidth: true
                            Layout.topMargin: 8

                            Repeater {
                                model: editor.calendars

                                Rectangle {
                                    id: calendarRow

                                    required property var modelData
                                    required property int index
                                    readonly property color chipTone: (modelData.chipColor !== undefined && modelData.chipColor !== null) ? modelData.chipColor : Theme.palette.textMuted

                                    objectName: "meeting-editor-calendar-" + index
                                    Layout.fillWidth: true
                                    implicitHeight: calendarLine.implicitHeight + 18
                                    radius: 11
                                    color: "transparent"
                                    border.width: 1
                                    border.color: Theme.palette.border

                                    RowLayout {
                                        id: calendarLine

                                        anchors.fill: parent
                                        anchors.leftMargin: 12
                                        anchors.rightMargin: 8
                                        spacing: 10

                                        IconLabel {
                                            glyph: Icons.calendar
                                            size: 15
                                            color: Theme.palette.textMuted
                                        }

                                        ColumnLayout {
                                            spacing: 1
                                            Layout.fillWidth: true

                                            Label {
                                                text: calendarRow.modelData.name
                                                textFormat: Text.PlainText
                                                elide: Text.ElideRight
                                                font: Theme.uiFont(Theme.textSize.body, 600)
                                                color: Theme.palette.textPrimary
                                                Layout.fillWidth: true
                                            }

                                            Label {
                                                visible: text !== ""
                                                text: calendarRow.modelData.email
                                                textFormat: Text.PlainText
                                                elide: Text.ElideRight
                                                font: Theme.uiFont(Theme.textSize.label, 500)
                                                color: Theme.palette.textMuted
                                                Layout.fillWidth: true
                                            }
                                        }

                                        Rectangle {
                                            objectName: "meeting-editor-rsvp-" + calendarRow.index
                                            implicitWidth: chipText.implicitWidth + 18
                                            implicitHeight: chipText.implicitHeight + 8
                                            radius: 8
                                            color: Qt.rgba(calendarRow.chipTone.r, calendarRow.chipTone.g, calendarRow.chipTone.b, 0.12)

                                            Label {
                                                id: chipText

                                                anchors.centerIn: parent
                                                text: calendarRow.modelData.chipText
                                                textFormat: Text.PlainText
                                                font: Theme.uiFont(Theme.textSize.caption, 700)
                                                color: calendarRow.chipTone
                                            }
                                        }

                                        IconButton {
                                            visible: calendarRow.modelData.hasUrl
                                            glyph: Icons.openExternal
                                            tip: calendarRow.modelData.openTooltip
                                            onClicked: editor.openCalendarCopy(calendarRow.index)
                                        }
                                    }
                                }
                            }
                        }

                        // Attendance, kept in Orvel only.
                        SectionLabel {
                            objectName: "meeting-editor-attendance"
                            visible: editor.attendanceSupported
                            text: "Attendance"
                        }

                        Label {
                            objectName: "meeting-editor-attendance-hint"
                            visible: editor.attendanceSupported
                            text: editor.attendanceHint
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            lineHeight: 1.35
                            font: Theme.uiFont(Theme.textSize.caption, 500)
                            color: Theme.palette.textMuted
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                        }

                        AttendanceIntentControl {
                            visible: editor.attendanceSupported
                            intent: editor.intent
                            past: editor.past
                            onTapped: intent => editor.tapAttendance(intent)
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                        }

                        // The linked note.
                        SectionLabel {
                            text: "Note"
                        }

                        BusyIndicator {
                            visible: editor.loading
                            running: visible
                            implicitWidth: 28
                            implicitHeight: 28
                            Layout.topMargin: 8
                        }

                        Rectangle {
                            objectName: "meeting-editor-note"
                            visible: !editor.loading && editor.hasNote
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                            implicitHeight: noteLine.implicitHeight + 12
                            radius: 11
                            color: "transparent"
                            border.width: 1
                            border.color: Theme.palette.border

                            RowLayout {
                                id: noteLine

                                anchors.fill: parent
                                anchors.leftMargin: 12
                                anchors.rightMargin: 6
                                spacing: 8

                                IconLabel {
                                    glyph: Icons.note
                                    size: 16
                                    color: Theme.palette.textMuted
                                }

                                Label {
                                    objectName: "meeting-editor-note-title"
                                    text: editor.noteTitle
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Theme.uiFont(Theme.textSize.body, 600)
                                    color: Theme.palette.textPrimary
                                    Layout.fillWidth: true
                                }

                                Button {
                                    objectName: "meeting-editor-note-open"
                                    text: "Open"
                                    flat: true
                                    onClicked: editor.openNote()
                                }

                                IconButton {
                                    objectName: "meeting-editor-note-detach"
                                    glyph: Icons.linkOff
                                    tip: "Detach note"
                                    onClicked: editor.detachNote()
                                }
                            }
                        }

                        RowLayout {
                            visible: !editor.loading && !editor.hasNote
                            spacing: 8
                            Layout.topMargin: 8

                            OutlinedButton {
                                objectName: "meeting-editor-add-note"
                                text: "Add note"
                                enabled: !editor.creatingNote
                                onClicked: editor.addNote()
                            }

                            OutlinedButton {
                                objectName: "meeting-editor-link-note"
                                text: "Link existing"
                                enabled: !editor.creatingNote
                                onClicked: notePicker.open()
                            }
                        }

                        // The project, on the series row for an exception.
                        SectionLabel {
                            text: "Project"
                        }

                        BusyIndicator {
                            visible: editor.loading
                            running: visible
                            implicitWidth: 28
                            implicitHeight: 28
                            Layout.topMargin: 8
                        }

                        ColumnLayout {
                            visible: !editor.loading
                            spacing: 8
                            Layout.fillWidth: true
                            Layout.topMargin: 8

                            FeatureSlot {
                                name: "meeting-editor.project"
                                context: ({
                                        "entityType": "meeting",
                                        "entityId": editor.projectRowId,
                                        "clearProject": () => editor.clearProjectSelection()
                                    })
                            }

                            TaskProjectSelectorLoading {
                                visible: projects.status === TaskCreationProjectsModel.Loading
                            }

                            TaskProjectSelectorError {
                                visible: projects.status === TaskCreationProjectsModel.Error
                            }

                            TaskProjectSelector {
                                visible: projects.status === TaskCreationProjectsModel.Ready
                                projects: projects.projects
                                selectedId: editor.projectId
                                onChanged: id => editor.chooseProject(id)
                                Layout.fillWidth: true
                            }
                        }

                        // Recording, where this computer can.
                        SectionLabel {
                            objectName: "meeting-editor-recording"
                            visible: editor.recordingShown
                            text: "Recording"
                        }

                        FeatureSlot {
                            name: "meeting-editor.sections"
                            context: ({
                                    "meetingId": editor.meetingId,
                                    "occurrenceStart": editor.recordingOccurrenceStart,
                                    "recordingShown": editor.recordingShown,
                                    "messenger": messenger
                                })
                        }

                        FilledButton {
                            objectName: "meeting-editor-done"
                            text: "Done"
                            leftPadding: 20
                            rightPadding: 20
                            onClicked: dialog.close()
                            Layout.alignment: Qt.AlignRight
                            Layout.topMargin: 18
                        }
                    }
                }
            }

            SnackBarHost {
                messenger: messenger
            }
        }
    }
}
