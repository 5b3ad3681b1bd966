import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// The sheet's left rail: title, search field and the categories that match the search, by group.
Rectangle {
    id: rail

    required property SettingsSheetModel model

    color: Theme.palette.fillSubtle
    radius: 16

    // Square off the right side of the rounded rail, and draw its hairline edge.
    Rectangle {
        anchors.right: parent.right
        width: parent.radius
        height: parent.height
        color: parent.color
    }
    Rectangle {
        anchors.right: parent.right
        width: Theme.hairline
        height: parent.height
        color: Theme.palette.hairline
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 16
        anchors.bottomMargin: 16
        spacing: 0

        RowLayout {
            Layout.leftMargin: 6
            Layout.rightMargin: 6
            Layout.bottomMargin: 14
            spacing: 10

            Rectangle {
                width: 30
                height: 30
                radius: 9
                color: Theme.palette.accentSoft
                border.width: Theme.hairline
                border.color: Theme.palette.hairline

                IconLabel {
                    anchors.centerIn: parent
                    glyph: Icons.settingsSheet
                    size: 16
                    color: Theme.dark ? Theme.accentInkDark : Theme.accentInk
                }
            }

            Label {
                text: "Settings"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.subtitle
                font.weight: Font.ExtraBold
                color: Theme.palette.textPrimary
                Layout.fillWidth: true
            }
        }

        TextField {
            id: search

            objectName: "settings-search"
            Layout.fillWidth: true
            placeholderText: "Search settings"
            placeholderTextColor: Theme.palette.textMuted
            text: rail.model.query
            onTextEdited: rail.model.query = text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.body
            color: Theme.palette.textPrimary
            selectByMouse: true
            leftPadding: 32
            rightPadding: 10
            topPadding: 8
            bottomPadding: 8
            implicitHeight: 36
            verticalAlignment: TextInput.AlignVCenter

            background: Rectangle {
                radius: 10
                color: Theme.palette.surface
                border.width: search.activeFocus ? 1.2 : Theme.hairline
                border.color: search.activeFocus ? Theme.accent : Theme.palette.hairline

                IconLabel {
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: Icons.search
                    size: 16
                    color: Theme.palette.textMuted
                }
            }
        }

        Label {
            visible: rail.model.noMatches
            text: "No matching settings"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.body
            color: Theme.palette.textMuted
            padding: 10
            Layout.topMargin: 8
            Layout.fillWidth: true
        }

        // Holds the header and the field at the top while the list is hidden.
        Item {
            visible: rail.model.noMatches
            Layout.fillHeight: true
        }

        ListView {
            id: list

            objectName: "settings-rail"
            visible: !rail.model.noMatches
            Layout.topMargin: 8
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: rail.model.rail

            delegate: Item {
                id: entry

                required property string kind
                required property string heading
                required property string name
                required property string label
                required property string icon
                required property color categoryColor
                required property bool selected
                required property string markKind
                required property int markCount
                required property color markColor

                width: ListView.view.width
                implicitHeight: kind === "heading" ? headingLabel.implicitHeight : categoryButton.implicitHeight + 2

                Label {
                    id: headingLabel

                    visible: entry.kind === "heading"
                    width: parent.width
                    text: entry.heading
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.label
                    font.weight: Font.Bold
                    font.letterSpacing: 0.4
                    color: Theme.palette.textMuted
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 10
                    bottomPadding: 5
                }

                AbstractButton {
                    id: categoryButton

                    objectName: "settings-category-" + entry.name
                    visible: entry.kind === "category"
                    width: parent.width
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 7
                    bottomPadding: 7
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: entry.label
                    Accessible.checkable: true
                    Accessible.checked: entry.selected
                    onClicked: rail.model.select(entry.name)

                    background: Rectangle {
                        radius: 9
                        color: entry.selected ? Theme.palette.accentSoft
                             : categoryButton.hovered ? Theme.palette.hairline : "transparent"
                    }

                    contentItem: RowLayout {
                        spacing: 9

                        Rectangle {
                            width: 22
                            height: 22
                            radius: 6
                            color: entry.categoryColor

                            Text {
                                anchors.centerIn: parent
                                text: entry.icon
                                textFormat: Text.PlainText
                                font.family: Icons.family
                                font.pixelSize: Theme.textSize.body
                                color: Theme.onAccent
                            }
                        }

                        Label {
                            text: entry.label
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.textSize.bodyLarge
                            font.weight: entry.selected ? Font.Bold : Font.DemiBold
                            color: !entry.selected ? Theme.palette.textSecondary
                                 : Theme.palette.selectedText
                            Layout.fillWidth: true
                        }

                        Label {
                            visible: entry.markKind === "count"
                            text: entry.markCount
                            textFormat: Text.PlainText
                            font: Theme.monoFont(Theme.textSize.label, 600)
                            color: Theme.palette.textMuted
                        }

                        Rectangle {
                            visible: entry.markKind === "dot"
                            width: 7
                            height: 7
                            radius: 3.5
                            color: entry.markColor
                        }
                    }
                }
            }
        }
    }
}
