import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Search
// Search across tasks, notes and saved articles, as the user types.
Item {
    id: screen

    SearchModel {
        id: search
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The header stands in the results' column, so the field and the cards share their edges.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.maximumWidth: 760
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 20
            spacing: 12

            Label {
                text: "Search"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.headlineLarge
                font.weight: Font.Black
                color: Theme.palette.textPrimary
            }

            TextField {
                id: field
                objectName: "search-field"
                Layout.fillWidth: true
                focus: true
                leftPadding: 40
                rightPadding: 40
                placeholderText: "Search tasks, notes, and articles…"
                font: Theme.bodyLarge
                text: search.text
                onTextEdited: search.text = text
                Component.onCompleted: forceActiveFocus()

                IconLabel {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: Icons.search
                    size: 18
                    color: Theme.palette.textMuted
                }

                ToolButton {
                    objectName: "search-clear"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: field.text.length > 0
                    implicitWidth: 32
                    implicitHeight: 32
                    ToolTip.visible: hovered
                    ToolTip.text: "Clear search"
                    contentItem: IconLabel {
                        glyph: Icons.close
                        size: 16
                        color: Theme.palette.textMuted
                    }
                    onClicked: {
                        search.text = ""
                        field.forceActiveFocus()
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                objectName: "search-hint"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                visible: search.state === SearchModel.Hint
                spacing: 10

                IconLabel {
                    Layout.alignment: Qt.AlignHCenter
                    glyph: Icons.search
                    size: 36
                    color: Theme.palette.textMuted
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Search everything"
                    font: Theme.titleMedium
                    color: Theme.palette.textPrimary
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: "Find tasks, notes, and saved articles by title or content."
                    font: Theme.bodyMedium
                    color: Theme.palette.textSecondary
                }
            }

            BusyIndicator {
                anchors.centerIn: parent
                visible: search.state === SearchModel.Loading
                running: visible
            }

            Label {
                objectName: "search-message"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 560)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                visible: search.state === SearchModel.Error || search.state === SearchModel.Empty
                text: search.state === SearchModel.Error ? "Search unavailable" : search.noMatchText
                textFormat: Text.PlainText
                font: Theme.bodyMedium
                color: Theme.palette.textSecondary
            }

            Flickable {
                id: scroller
                anchors.fill: parent
                visible: search.state === SearchModel.Results
                contentHeight: results.implicitHeight + 48
                clip: true
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: results
                    x: Math.max(24, (scroller.width - width) / 2)
                    y: 16
                    width: Math.min(760, scroller.width - 48)
                    spacing: 0

                    SearchResultSection {
                        Layout.fillWidth: true
                        results: search.tasks
                        kind: "task"
                        onActivated: itemId => search.openTask(itemId)
                    }
                    SearchResultSection {
                        Layout.fillWidth: true
                        results: search.notes
                        kind: "note"
                        onActivated: itemId => search.openNote(itemId)
                    }
                    SearchResultSection {
                        Layout.fillWidth: true
                        results: search.articles
                        kind: "article"
                        onActivated: itemId => search.openArticle(itemId)
                    }
                }
            }
        }
    }
}
