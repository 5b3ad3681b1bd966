import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Today
// Offers to bring the tasks left unfinished on earlier days onto today. Narrow, the button goes under
// the text.
Rectangle {
    id: banner

    property int count: 0
    signal carryOver()

    readonly property bool stacked: TodayWidgets.carryOverStacked(width)
    readonly property color tone: Theme.palette.warmText

    objectName: "carry-over-banner"
    implicitWidth: 420
    implicitHeight: (stacked ? column.implicitHeight : row.implicitHeight) + 20
    radius: 10
    color: Theme.palette.warmSoft
    border.width: Theme.hairline
    border.color: Theme.palette.warmBorder

    component Message: RowLayout {
        spacing: 10

        IconLabel {
            Layout.alignment: Qt.AlignTop
            glyph: TodayIcons.carryForward
            size: 18
            color: banner.tone
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                objectName: "carry-over-text"
                Layout.fillWidth: true
                text: TodayWidgets.carryOverText(banner.count)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.bodyLarge
                font.weight: 600
                color: Theme.palette.textPrimary
            }

            Label {
                Layout.fillWidth: true
                text: "Carry them onto today."
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.caption
                color: Theme.palette.textSecondary
            }
        }
    }

    component CarryButton: AbstractButton {
        objectName: "carry-over-button"
        leftPadding: 11
        rightPadding: 11
        topPadding: 7
        bottomPadding: 7
        text: "Carry forward"
        Accessible.name: text
        onClicked: banner.carryOver()
        background: Rectangle {
            radius: 7
            color: banner.tone
            opacity: parent.down ? 0.85 : 1
        }
        contentItem: Label {
            text: parent.text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.body
            font.weight: 600
            // The dark theme's amber is light: white would not read on it.
            color: Theme.dark ? Theme.palette.warmSoft : Theme.onAccent
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    RowLayout {
        id: row
        visible: !banner.stacked
        x: 12
        y: 10
        width: banner.width - 24
        spacing: 8

        Message {
            Layout.fillWidth: true
        }

        CarryButton {}
    }

    ColumnLayout {
        id: column
        visible: banner.stacked
        x: 12
        y: 10
        width: banner.width - 24
        spacing: 8

        Message {
            Layout.fillWidth: true
        }

        CarryButton {
            Layout.alignment: Qt.AlignHCenter
        }
    }
}
