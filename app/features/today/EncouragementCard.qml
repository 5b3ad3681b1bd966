import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Today
// A word of encouragement once the first task of the day is done.
Rectangle {
    id: card

    property int done: 0
    property int total: 0
    // The app's avatar; the app bundles it with its other images.
    property url avatar: Theme.assetImage("avatar.png")

    objectName: "encouragement-card"
    implicitWidth: 360
    implicitHeight: content.implicitHeight + 28
    radius: 16
    color: Theme.palette.surface
    border.width: Theme.hairline
    border.color: Theme.palette.border
    opacity: TodayWidgets.encouragementShown(done) ? 1 : 0

    Behavior on opacity {
        NumberAnimation {
            duration: 400
        }
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 14
        spacing: 12

        Image {
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            source: card.avatar
            sourceSize: Qt.size(88, 88)
            // The picture is round itself.
            fillMode: Image.PreserveAspectFit
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                objectName: "encouragement-headline"
                Layout.fillWidth: true
                text: TodayWidgets.encouragementHeadline(card.done, card.total)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.titleMedium
                color: Theme.palette.textPrimary
            }

            Label {
                objectName: "encouragement-detail"
                Layout.fillWidth: true
                text: TodayWidgets.encouragementDetail(card.done, card.total)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodyMedium
                color: Theme.palette.textSecondary
            }
        }
    }
}
