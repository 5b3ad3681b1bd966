import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// One row of the context-pack flyout: icon, title, optional subtitle, and a status chip or a duration at
// the end. A row with an action reacts to hover and taps; one without is inert.
Item {
    id: item

    required property var row
    readonly property bool actionable: item.row.action >= 0
    signal activated()

    objectName: "context-pack-row"
    implicitHeight: layout.implicitHeight + 10

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: -6
        anchors.rightMargin: -6
        radius: 6
        visible: item.actionable
        color: area.pressed ? Theme.palette.fill : area.containsMouse ? Theme.palette.fillSubtle : "transparent"
    }

    RowLayout {
        id: layout
        y: 5
        width: parent.width
        spacing: 0

        IconLabel {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 1
            glyph: item.row.icon
            size: 13
            color: Theme.palette.textMuted
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            spacing: 2

            Label {
                objectName: "context-pack-row-title"
                Layout.fillWidth: true
                text: item.row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                lineHeight: 1.25
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.caption
                font.weight: 600
                color: Theme.palette.textPrimary
            }
            Label {
                objectName: "context-pack-row-subtitle"
                visible: item.row.subtitle !== ""
                Layout.fillWidth: true
                text: item.row.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.monoFont(Theme.textSize.micro, 500)
                color: Theme.palette.textMuted
            }
        }
        Rectangle {
            objectName: "context-pack-chip"
            visible: item.row.chip !== ""
            Layout.leftMargin: 6
            Layout.alignment: Qt.AlignTop
            Layout.maximumWidth: 110
            implicitWidth: chipText.implicitWidth + 10
            implicitHeight: chipText.implicitHeight + 3
            radius: 99
            color: item.row.chipClosed ? Theme.palette.fill : Theme.palette.successSoft

            Label {
                id: chipText
                x: 5
                y: 1.5
                width: parent.width - 10
                text: item.row.chip
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.uiFont(Theme.textSize.micro, 700)
                color: item.row.chipClosed ? Theme.palette.textMuted : Theme.success
            }
        }
        Label {
            objectName: "context-pack-duration"
            visible: item.row.trailing !== ""
            Layout.leftMargin: 6
            Layout.alignment: Qt.AlignTop
            text: item.row.trailing
            textFormat: Text.PlainText
            font: Theme.monoFont(Theme.textSize.label, 600)
            color: Theme.palette.textSecondary
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: item.actionable
        hoverEnabled: true
        cursorShape: item.actionable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: item.activated()
    }

    ToolTip.visible: area.containsMouse && item.row.tooltip !== ""
    ToolTip.delay: 400
    ToolTip.text: item.row.tooltip
}
