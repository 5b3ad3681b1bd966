import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// One saved article: icon, title, site and age, note, a thumbnail when the row is wide enough, and the
// article's actions in a menu (also on a secondary click). The screen's model runs what is chosen.
Item {
    id: row

    required property ReadLaterModel screenModel
    required property string articleId
    required property string title
    required property string meta
    required property string note
    required property bool isRead
    required property string faviconSource
    required property string imageSource
    required property var actions

    readonly property bool showsThumbnail: imageSource.length > 0 && width >= 480

    objectName: "article-" + articleId
    implicitHeight: card.implicitHeight + 8

    Rectangle {
        id: card
        anchors.left: parent.left
        anchors.right: parent.right
        implicitHeight: content.implicitHeight + 20
        radius: 10
        color: pointer.pressed ? Theme.palette.fill : pointer.containsMouse ? Theme.palette.fillSubtle : Theme.palette.surface
        border.width: 1
        border.color: Theme.palette.border

        MouseArea {
            id: pointer
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            cursorShape: Qt.PointingHandCursor
            onClicked: mouse => {
                if (mouse.button === Qt.RightButton)
                    actionMenu.popup()
                else
                    row.screenModel.open(row.articleId)
            }
        }

        RowLayout {
            id: content
            anchors.fill: parent
            anchors.margins: 10
            anchors.leftMargin: 14
            spacing: 12

            ArticleFavicon {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 2
                source: row.faviconSource
                size: 18
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Label {
                    objectName: "article-title"
                    Layout.fillWidth: true
                    text: row.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.bodyLarge
                    font.weight: Font.DemiBold
                    color: row.isRead ? Theme.palette.textSecondary : Theme.palette.textPrimary
                }
                Label {
                    Layout.fillWidth: true
                    text: row.meta
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.labelSmall
                    color: Theme.palette.textMuted
                }
                Label {
                    Layout.fillWidth: true
                    visible: row.note.length > 0
                    text: row.note
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.caption
                    font.italic: true
                    color: Theme.palette.textSecondary
                }
            }

            Rectangle {
                objectName: "article-thumbnail"
                visible: row.showsThumbnail
                Layout.preferredWidth: 96
                Layout.preferredHeight: 56
                radius: 6
                clip: true
                color: Theme.palette.fillSubtle

                Image {
                    anchors.fill: parent
                    source: row.showsThumbnail ? row.imageSource : ""
                    sourceSize.width: 192
                    fillMode: Image.PreserveAspectCrop
                    cache: false
                }
            }

            ToolButton {
                objectName: "article-actions"
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: 32
                implicitHeight: 32
                ToolTip.visible: hovered
                ToolTip.text: "Article actions"
                contentItem: IconLabel {
                    glyph: Icons.moreVertical
                    size: 18
                    color: Theme.palette.textSecondary
                }
                onClicked: actionMenu.popup(this, 0, height)
            }
        }
    }

    AppMenu {
        id: actionMenu

        Instantiator {
            model: row.actions
            onObjectAdded: (index, object) => actionMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => actionMenu.removeItem(object)

            AppMenuItem {
                id: entry

                required property var modelData
                readonly property color tint: modelData.destructive ? Theme.error : Theme.palette.textPrimary

                objectName: "article-action-" + modelData.action
                leftPadding: 40
                onTriggered: row.screenModel.runAction(row.articleId, modelData.action)

                contentItem: Label {
                    text: entry.modelData.label
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.bodyLarge
                    color: entry.tint
                    verticalAlignment: Text.AlignVCenter
                }

                IconLabel {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: entry.modelData.glyph
                    size: 18
                    color: entry.modelData.destructive ? entry.tint : Theme.palette.textSecondary
                }
            }
        }
    }
}
