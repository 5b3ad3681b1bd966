import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Search
// One kind of result: its label, one card per result and a gap. `kind` names the card keys.
ColumnLayout {
    id: section

    required property SearchResultList results
    required property string kind

    signal activated(string itemId)

    visible: results.count > 0
    spacing: 0

    Label {
        Layout.bottomMargin: 8
        text: section.results.label
        textFormat: Text.PlainText
        font: Theme.labelSmall
        color: Theme.palette.textMuted
    }

    Repeater {
        model: section.results

        Item {
            id: card

            required property string itemId
            required property string title
            required property string subtitle
            // Escaped in the model; only the bold around the matches is markup.
            required property string titleMarkup
            required property string subtitleMarkup
            required property string glyph
            required property string glyphColor
            required property string due
            required property string projectName
            required property string projectColor

            objectName: "search-" + section.kind + "-" + itemId
            Layout.fillWidth: true
            implicitHeight: body.implicitHeight + 8

            Rectangle {
                id: body
                width: parent.width
                implicitHeight: content.implicitHeight + 20
                radius: 10
                color: pointer.pressed ? Theme.palette.fill : pointer.containsMouse ? Theme.palette.fillSubtle : Theme.palette.surface
                border.width: 1
                border.color: Theme.palette.border

                MouseArea {
                    id: pointer
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: section.activated(card.itemId)
                }

                RowLayout {
                    id: content
                    anchors.fill: parent
                    anchors.margins: 10
                    anchors.leftMargin: 14
                    spacing: 12

                    IconLabel {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 1
                        glyph: card.glyph
                        size: 18
                        color: card.glyphColor.length > 0 ? card.glyphColor : Theme.palette.textMuted
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Label {
                            Layout.fillWidth: true
                            text: card.titleMarkup
                            textFormat: Text.StyledText
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.textSize.bodyLarge
                            font.weight: Font.DemiBold
                            color: Theme.palette.textPrimary
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: card.subtitle.length > 0
                            text: card.subtitleMarkup
                            textFormat: Text.StyledText
                            elide: Text.ElideRight
                            font: Theme.labelSmall
                            color: Theme.palette.textSecondary
                        }
                    }

                    Label {
                        visible: card.due.length > 0
                        text: card.due
                        textFormat: Text.PlainText
                        font: Theme.labelSmall
                        color: Theme.palette.textSecondary
                    }

                    Rectangle {
                        readonly property var tint: Theme.projectPalette(Theme.hexColor(card.projectColor, Theme.accent), Theme.dark)

                        visible: card.projectName.length > 0
                        implicitWidth: tag.implicitWidth + 14
                        implicitHeight: tag.implicitHeight + 6
                        radius: height / 2
                        color: tint.tint
                        Label {
                            id: tag
                            anchors.centerIn: parent
                            text: card.projectName
                            textFormat: Text.PlainText
                            font: Theme.labelSmall
                            color: parent.tint.ink
                        }
                    }
                }
            }
        }
    }

    Item {
        implicitHeight: 16
    }
}
