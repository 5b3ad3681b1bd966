import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Notes
// The notes list at "/notes": the header with search and filters, then the notes, the empty states or the
// no-match text.
Rectangle {
    id: page

    readonly property var formats: [{ value: "markdown", label: "Markdown" }, { value: "html", label: "HTML" }, { value: "pdf", label: "PDF" }]

    color: Theme.palette.paper
    Material.theme: Theme.dark ? Material.Dark : Material.Light

    NotesScreenModel {
        id: notes

        messenger: snackBars
    }

    SnackBarMessenger {
        id: snackBars
    }

    component NewNoteButton: Button {
        id: newNote

        objectName: "notes-new-note"
        implicitHeight: 38
        leftPadding: 14
        rightPadding: 16
        onClicked: notes.createNote()

        background: Rectangle {
            radius: 10
            color: newNote.down ? Qt.darker(Theme.accent, 1.1) : Theme.accent

            BoxShadows {
                radius: 10
                layers: [{ color: Theme.accentGlow, offsetX: 0, offsetY: 1, blur: 4 }]
            }
        }

        contentItem: Row {
            spacing: 6

            IconLabel {
                anchors.verticalCenter: parent.verticalCenter
                glyph: Icons.add
                size: 16
                color: Theme.onAccent
            }

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "New note"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.bodyLarge
                font.weight: Font.Bold
                color: Theme.onAccent
            }
        }
    }

    // The look of the project, tag and archive buttons; active when its filter or view is on.
    component FilterButton: AbstractButton {
        id: filterButton

        property bool active
        property string glyph
        property string label
        property bool dropDown: true
        property string tip
        readonly property color foreground: active ? Theme.palette.accentTextStrong : Theme.palette.textSecondary

        leftPadding: 10
        rightPadding: 10
        topPadding: 7
        bottomPadding: 7
        hoverEnabled: true
        ToolTip.visible: hovered && tip !== ""
        ToolTip.text: tip

        background: Rectangle {
            radius: 10
            color: filterButton.active ? Theme.palette.accentSoft : Theme.palette.surface
            border.width: 1
            border.color: filterButton.active ? Theme.palette.accentBorder : Theme.palette.border
        }

        contentItem: Row {
            spacing: 6

            IconLabel {
                anchors.verticalCenter: parent.verticalCenter
                glyph: filterButton.glyph
                size: 15
                color: filterButton.foreground
            }

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: filterButton.label
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.body
                font.weight: Font.Bold
                color: filterButton.foreground
            }

            IconLabel {
                anchors.verticalCenter: parent.verticalCenter
                visible: filterButton.dropDown
                glyph: Icons.dropDown
                size: 15
                color: filterButton.foreground
            }
        }
    }

    component ActiveFilterChip: Rectangle {
        id: chip

        property string name
        property string tone
        property bool isTag
        readonly property var palette: Theme.projectPalette(Theme.hexColor(tone, Theme.monoColor), Theme.dark)
        signal removed()

        implicitWidth: Math.min(220, chipRow.implicitWidth + 13)
        implicitHeight: chipRow.implicitHeight + 10
        radius: height / 2
        color: palette.tint

        Row {
            id: chipRow

            x: 9
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            Rectangle {
                visible: !chip.isTag
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 3
                color: chip.palette.base
            }

            IconLabel {
                visible: chip.isTag
                anchors.verticalCenter: parent.verticalCenter
                glyph: Icons.tag
                size: 12
                color: chip.palette.ink
            }

            Label {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 220 - 13 - 8 - 6 - 2 - 17)
                text: chip.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.caption
                font.weight: Font.Bold
                color: chip.palette.ink
            }

            ToolButton {
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 17
                implicitHeight: 17
                padding: 3
                ToolTip.visible: hovered
                ToolTip.text: "Remove filter"
                onClicked: chip.removed()
                contentItem: IconLabel {
                    glyph: Icons.close
                    size: 11
                    color: chip.palette.ink
                }
                background: Rectangle {
                    radius: width / 2
                    color: parent.hovered ? Theme.palette.hoverOverlay : "transparent"
                }
            }
        }
    }

    // "Select notes" and the formats: exporting all notes, or in selection mode the chosen ones.
    component BulkExportMenu: ToolButton {
        id: bulk

        property bool selecting
        property bool formatsEnabled

        objectName: "notes-bulk-export-menu"
        implicitWidth: 40
        implicitHeight: 40
        padding: 8
        enabled: formatsEnabled || !selecting
        ToolTip.visible: hovered
        ToolTip.text: selecting ? "Export selected notes" : "Export notes"
        onClicked: bulkMenu.open()
        contentItem: IconLabel {
            glyph: NotesIcons.exportFile
            size: 20
            color: Theme.palette.textSecondary
            opacity: bulk.enabled ? 1 : 0.4
        }

        AppMenu {
            id: bulkMenu

            objectName: "notes-bulk-export-items"
            y: bulk.height

            AppMenuItem {
                objectName: "notes-select-notes"
                visible: !bulk.selecting
                height: visible ? implicitHeight : 0
                text: "Select notes"
                onTriggered: notes.enterSelectionMode()
            }

            MenuSeparator {
                visible: !bulk.selecting
                height: visible ? implicitHeight : 0
            }

            Repeater {
                model: page.formats

                AppMenuItem {
                    required property var modelData

                    objectName: "notes-export-" + modelData.value
                    height: 48
                    enabled: bulk.formatsEnabled
                    text: (bulk.selecting ? "Export selected " : "Export all ") + modelData.label
                    onTriggered: bulk.selecting ? notes.exportSelected(modelData.value) : notes.exportAll(modelData.value)
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The header.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 28
            color: Theme.palette.surface

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 0.5
                color: Theme.palette.hairline
            }

            ColumnLayout {
                id: header

                y: 14
                x: Math.max(24, (parent.width - width) / 2)
                width: Math.min(760, parent.width - 44)
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    ColumnLayout {
                        spacing: 2

                        Label {
                            objectName: "notes-title"
                            text: notes.headerTitle
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.textSize.headlineLarge
                            font.weight: Font.ExtraBold
                            color: Theme.palette.textPrimary
                        }

                        Label {
                            objectName: "notes-subtitle"
                            text: notes.headerSubtitle
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.textSize.body
                            font.weight: Font.Medium
                            color: Theme.palette.textMuted
                        }
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    Button {
                        objectName: "notes-selection-cancel"
                        visible: notes.selectionMode
                        enabled: !notes.exporting
                        flat: true
                        text: "Cancel"
                        font.capitalization: Font.MixedCase
                        onClicked: notes.exitSelectionMode()
                    }

                    Button {
                        objectName: "notes-select-all"
                        visible: notes.selectionMode
                        enabled: !notes.exporting
                        flat: true
                        text: "Select all"
                        font.capitalization: Font.MixedCase
                        onClicked: notes.selectAll()

                        background: Rectangle {
                            implicitHeight: 36
                            radius: 10
                            color: "transparent"
                            border.width: 1
                            border.color: Theme.palette.border
                        }
                    }

                    BulkExportMenu {
                        selecting: notes.selectionMode
                        formatsEnabled: !notes.exporting && (notes.selectionMode ? notes.selectedCount > 0 : notes.count > 0)
                    }

                    NewNoteButton {
                        visible: !notes.selectionMode
                    }
                }

                TextField {
                    id: search

                    objectName: "notes-search-field"
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    text: notes.searchText
                    placeholderText: "Search notes…"
                    placeholderTextColor: Theme.palette.textMuted
                    color: Theme.palette.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.bodyLarge
                    leftPadding: 12 + 18 + 8
                    rightPadding: clear.visible ? 12 + 24 : 12
                    topPadding: 10
                    bottomPadding: 10
                    onTextEdited: notes.searchText = text

                    background: Rectangle {
                        radius: 10
                        color: Theme.palette.surface
                        border.width: 1
                        border.color: Theme.palette.hairline
                    }

                    IconLabel {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: Icons.search
                        size: 18
                        color: Theme.palette.textMuted
                    }

                    ToolButton {
                        id: clear

                        objectName: "notes-search-clear"
                        visible: search.text.length > 0
                        anchors.right: parent.right
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: 28
                        implicitHeight: 28
                        ToolTip.visible: hovered
                        ToolTip.text: "Clear search"
                        onClicked: notes.clearSearch()
                        contentItem: IconLabel {
                            glyph: Icons.close
                            size: 16
                            color: Theme.palette.textMuted
                        }
                    }
                }

                // The filters.
                Flow {
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    spacing: 8

                    FilterButton {
                        id: projectFilter

                        objectName: "notes-project-filter-menu"
                        active: notes.selectedProjectCount > 0
                        glyph: Icons.projects
                        label: notes.selectedProjectCount > 0 ? "Projects " + notes.selectedProjectCount : "Projects"
                        tip: "Filter by Projects"
                        onClicked: projectMenu.open()

                        AppMenu {
                            id: projectMenu

                            objectName: "notes-project-filter-items"
                            y: projectFilter.height
                            padding: 8

                            Instantiator {
                                model: notes.projectMenu
                                onObjectAdded: (index, object) => projectMenu.insertItem(index, object)
                                onObjectRemoved: (index, object) => projectMenu.removeItem(object)

                                MenuItem {
                                    required property var modelData
                                    readonly property string kind: modelData.kind

                                    objectName: kind === "project" ? "notes-project-filter-" + modelData.id : ""
                                    enabled: kind === "project"
                                    checkable: kind === "project"
                                    checked: kind === "project" && modelData.checked
                                    height: kind === "project" ? 48 : kind === "divider" ? 8 : implicitHeight
                                    text: modelData.text !== undefined ? modelData.text : ""
                                    font.family: Theme.fontFamily
                                    font.pixelSize: kind === "header" ? Theme.textSize.label : Theme.textSize.bodyLarge
                                    font.weight: kind === "header" ? Font.ExtraBold : Font.Normal
                                    leftPadding: 16
                                    topPadding: kind === "header" ? 8 : 0
                                    bottomPadding: kind === "header" ? 4 : 0
                                    onTriggered: notes.toggleProjectFilter(modelData.id)
                                }
                            }
                        }
                    }

                    FilterButton {
                        id: tagFilter

                        objectName: "notes-tag-filter-menu"
                        active: notes.selectedTagCount > 0
                        glyph: Icons.tag
                        label: notes.selectedTagCount > 0 ? "Tags " + notes.selectedTagCount : "Tags"
                        tip: "Filter by Tags"
                        onClicked: tagMenu.open()

                        AppMenu {
                            id: tagMenu

                            objectName: "notes-tag-filter-items"
                            y: tagFilter.height

                            AppMenuItem {
                                visible: notes.tagMenu.length === 0
                                height: visible ? 48 : 0
                                enabled: false
                                text: "No tags yet"
                            }

                            Instantiator {
                                model: notes.tagMenu
                                onObjectAdded: (index, object) => tagMenu.insertItem(index + 1, object)
                                onObjectRemoved: (index, object) => tagMenu.removeItem(object)

                                MenuItem {
                                    required property var modelData

                                    objectName: "notes-tag-filter-" + modelData.id
                                    height: 48
                                    checkable: true
                                    checked: modelData.checked
                                    text: modelData.text
                                    onTriggered: notes.toggleTagFilter(modelData.id)
                                }
                            }
                        }
                    }

                    FilterButton {
                        objectName: "notes-archived-toggle"
                        active: notes.showArchived
                        glyph: NotesIcons.archive
                        label: "Archive"
                        dropDown: false
                        tip: notes.showArchived ? "Back to notes" : "View archived notes"
                        onClicked: notes.toggleArchivedView()
                    }

                    Repeater {
                        model: notes.activeProjects

                        ActiveFilterChip {
                            required property var modelData

                            objectName: "notes-active-project-filter-" + modelData.id
                            name: modelData.name
                            tone: modelData.color
                            onRemoved: notes.toggleProjectFilter(modelData.id)
                        }
                    }

                    Repeater {
                        model: notes.activeTags

                        ActiveFilterChip {
                            required property var modelData

                            objectName: "notes-active-tag-filter-" + modelData.id
                            name: modelData.name
                            tone: modelData.color
                            isTag: true
                            onRemoved: notes.toggleTagFilter(modelData.id)
                        }
                    }

                    ToolButton {
                        objectName: "notes-clear-filters"
                        visible: notes.hasFilters
                        implicitHeight: 34
                        padding: 8
                        onClicked: notes.clearFilters()
                        contentItem: Row {
                            spacing: 4

                            IconLabel {
                                anchors.verticalCenter: parent.verticalCenter
                                glyph: Icons.close
                                size: 15
                                color: Theme.palette.textMuted
                            }

                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Clear"
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.textSize.body
                                font.weight: Font.Bold
                                color: Theme.palette.textMuted
                            }
                        }
                    }
                }
            }
        }

        // The list, an empty state or a message.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "notes-loading"
                anchors.centerIn: parent
                visible: notes.contentState === NotesScreenModel.Loading
                running: visible
            }

            Label {
                objectName: "notes-message"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 48)
                visible: notes.contentState === NotesScreenModel.Error || notes.contentState === NotesScreenModel.NoMatch
                text: notes.contentState === NotesScreenModel.Error ? "Notes unavailable" : notes.noMatchText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.bodyLarge
                color: Theme.palette.textMuted
            }

            ColumnLayout {
                objectName: "notes-empty"
                anchors.centerIn: parent
                width: Math.min(360, parent.width - 48)
                visible: notes.contentState === NotesScreenModel.Empty || notes.contentState === NotesScreenModel.ArchivedEmpty
                spacing: 0

                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 56
                    implicitHeight: 56
                    radius: 16
                    color: Theme.palette.accentSoft

                    IconLabel {
                        anchors.centerIn: parent
                        glyph: notes.contentState === NotesScreenModel.ArchivedEmpty ? NotesIcons.archive : Icons.note
                        size: 26
                        color: Theme.dark ? Theme.accentInkDark : Theme.accentInk
                    }
                }

                Label {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 16
                    text: notes.contentState === NotesScreenModel.ArchivedEmpty ? "No archived notes" : "No notes yet"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.titleLarge
                    font.weight: Font.ExtraBold
                    color: Theme.palette.textPrimary
                }

                Label {
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    textFormat: Text.PlainText
                    text: notes.contentState === NotesScreenModel.ArchivedEmpty ? "Notes you archive to declutter your list show up here."
                                                                 : "Capture meeting notes, ideas, and reference material."
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.body
                    font.weight: Font.Medium
                    color: Theme.palette.textMuted
                }

                NewNoteButton {
                    objectName: "notes-empty-new-note"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 18
                    visible: notes.contentState === NotesScreenModel.Empty
                }
            }

            ListView {
                id: list

                objectName: "notes-list"
                anchors.fill: parent
                visible: notes.contentState === NotesScreenModel.List
                clip: true
                topMargin: 16
                bottomMargin: 32
                spacing: 8
                boundsBehavior: Flickable.StopAtBounds
                model: notes.rows
                ScrollBar.vertical: ScrollBar {}

                delegate: ItemDelegate {
                    id: row

                    required property string noteId
                    required property string title
                    required property string preview
                    required property string time
                    required property string projectName
                    required property string projectColor
                    required property bool selected

                    objectName: "note-row-" + noteId
                    x: Math.max(24, (list.width - width) / 2)
                    width: Math.min(760, list.width - 48)
                    leftPadding: 14
                    rightPadding: 8
                    topPadding: 12
                    bottomPadding: 12
                    onClicked: notes.activateRow(noteId)

                    background: Rectangle {
                        radius: 13
                        color: row.hovered ? Qt.tint(Theme.palette.surface, Theme.rowHover) : Theme.palette.surface
                        border.width: 0.5
                        border.color: Theme.palette.hairline
                    }

                    contentItem: RowLayout {
                        spacing: 0

                        CheckBox {
                            objectName: "note-row-check-" + row.noteId
                            visible: notes.selectionMode
                            Layout.rightMargin: 8
                            padding: 0
                            checked: row.selected
                            onClicked: notes.toggleNoteSelection(row.noteId)
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0

                            Label {
                                Layout.fillWidth: true
                                text: row.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.textSize.subtitle
                                font.weight: Font.Bold
                                color: Theme.palette.textPrimary
                            }

                            Label {
                                Layout.fillWidth: true
                                Layout.topMargin: 3
                                visible: row.preview !== ""
                                text: row.preview
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                                maximumLineCount: 2
                                lineHeight: 1.35
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.textSize.body
                                font.weight: Font.Medium
                                color: Theme.palette.textMuted
                            }

                            RowLayout {
                                Layout.topMargin: 5
                                spacing: 8

                                Label {
                                    text: row.time
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.textSize.caption
                                    font.weight: Font.DemiBold
                                    color: Theme.palette.textMuted
                                }

                                // The project, compact.
                                Rectangle {
                                    readonly property var tones: Theme.projectPalette(Theme.hexColor(row.projectColor, Theme.monoColor), Theme.dark)

                                    visible: row.projectName !== ""
                                    implicitWidth: tagRow.implicitWidth + 12
                                    implicitHeight: tagRow.implicitHeight + 4
                                    radius: 6
                                    color: tones.tint

                                    Row {
                                        id: tagRow

                                        anchors.centerIn: parent
                                        spacing: 4

                                        Rectangle {
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: 6
                                            height: 6
                                            radius: 2
                                            color: parent.parent.tones.base
                                        }

                                        Label {
                                            text: row.projectName
                                            textFormat: Text.PlainText
                                            font.family: Theme.fontFamily
                                            font.pixelSize: Theme.textSize.label
                                            font.weight: Font.DemiBold
                                            color: parent.parent.tones.ink
                                        }
                                    }
                                }
                            }
                        }

                        ToolButton {
                            objectName: "note-row-archive-" + row.noteId
                            visible: !notes.selectionMode
                            implicitWidth: 32
                            implicitHeight: 32
                            ToolTip.visible: hovered
                            ToolTip.text: notes.showArchived ? "Unarchive note" : "Archive note"
                            onClicked: notes.showArchived ? notes.unarchiveNote(row.noteId) : notes.archiveNote(row.noteId)
                            contentItem: IconLabel {
                                glyph: notes.showArchived ? NotesIcons.unarchive : NotesIcons.archive
                                size: 17
                                color: Theme.palette.textMuted
                            }
                        }

                        ToolButton {
                            objectName: "note-row-delete-" + row.noteId
                            visible: !notes.selectionMode
                            Layout.rightMargin: 4
                            implicitWidth: 32
                            implicitHeight: 32
                            ToolTip.visible: hovered
                            ToolTip.text: "Delete note"
                            onClicked: notes.deleteNote(row.noteId)
                            contentItem: IconLabel {
                                glyph: Icons.remove
                                size: 17
                                color: Theme.palette.textMuted
                            }
                        }
                    }
                }
            }
        }
    }

    SnackBarHost {
        messenger: snackBars
    }
}
