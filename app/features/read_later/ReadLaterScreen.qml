import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.ReadLater
// The reading list: Today, the Queue and, folded away, what has been read.
Item {
    id: screen

    ReadLaterModel {
        id: readLater
        messenger: snackBars
    }

    SnackBarMessenger {
        id: snackBars
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: readLater.loading
        running: visible
    }

    // Nothing saved at all.
    ColumnLayout {
        objectName: "read-later-empty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: !readLater.loading && readLater.empty
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 56
            implicitHeight: 56
            radius: 14
            color: Theme.palette.fillSubtle

            IconLabel {
                anchors.centerIn: parent
                glyph: Icons.reading
                size: 28
                color: Theme.palette.textMuted
            }
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Nothing saved yet"
            font: Theme.titleMedium
            color: Theme.palette.textPrimary
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "In your browser, press Ctrl+Alt+Space then Ctrl+Enter to save the page you’re on."
            font: Theme.bodyMedium
            color: Theme.palette.textSecondary
        }
    }

    ColumnLayout {
        anchors.fill: parent
        visible: !readLater.loading && !readLater.empty
        spacing: 0

        Label {
            Layout.fillWidth: true
            leftPadding: 24
            topPadding: 20
            bottomPadding: 14
            text: "Read Later"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.headlineLarge
            font.weight: Font.Black
            color: Theme.palette.textPrimary

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.palette.hairline
            }
        }

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.implicitHeight + 48
            clip: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: column
                x: Math.max(24, (scroller.width - width) / 2)
                y: 16
                width: Math.min(760, scroller.width - 48)
                spacing: 0

                ArticleSection {
                    objectName: "read-later-section-today"
                    Layout.fillWidth: true
                    visible: readLater.todayArticles.count > 0
                    model: readLater
                    articles: readLater.todayArticles
                    label: readLater.todayLabel
                }

                ArticleSection {
                    objectName: "read-later-section-queue"
                    Layout.fillWidth: true
                    model: readLater
                    articles: readLater.queuedArticles
                    label: readLater.queueLabel
                }

                Label {
                    objectName: "read-later-queue-empty"
                    visible: readLater.queuedArticles.count === 0
                    Layout.bottomMargin: 16
                    text: readLater.queueEmptyText
                    textFormat: Text.PlainText
                    font: Theme.bodyMedium
                    color: Theme.palette.textMuted
                }

                ItemDelegate {
                    objectName: "read-later-read-toggle"
                    visible: readLater.readArticles.count > 0
                    Layout.alignment: Qt.AlignLeft
                    leftPadding: 0
                    onClicked: readLater.toggleRead()
                    contentItem: RowLayout {
                        spacing: 6

                        IconLabel {
                            glyph: readLater.readExpanded ? Icons.expandMore : Icons.chevronRight
                            size: 18
                            color: Theme.palette.textMuted
                        }
                        Label {
                            text: readLater.readToggleLabel
                            textFormat: Text.PlainText
                            font: Theme.labelSmall
                            color: Theme.palette.textMuted
                        }
                    }
                }

                ArticleSection {
                    objectName: "read-later-section-read"
                    Layout.fillWidth: true
                    visible: readLater.readExpanded && readLater.readArticles.count > 0
                    model: readLater
                    articles: readLater.readArticles
                }
            }
        }
    }

    SnackBarHost {
        messenger: snackBars
    }
}
