import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// One setting: title, optional subtitle and detail, an optional leading icon and the control at the end.
// A disabled row (enabled: false) mutes its title and disables its control. Rows inside a SettingsGroup
// are separated by hairlines.
Item {
    id: row

    property string title
    property string subtitle
    property Item detail
    property Item leading
    property Item trailing

    width: parent ? parent.width : implicitWidth
    implicitWidth: layout.implicitWidth + 28
    implicitHeight: Math.max(52, layout.implicitHeight + 20)
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    Rectangle {
        visible: row.Positioner.index > 0
        width: parent.width
        height: Theme.hairline
        color: Theme.palette.hairline
    }

    RowLayout {
        id: layout

        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 12

        Item {
            visible: row.leading !== null
            implicitWidth: row.leading ? row.leading.width : 0
            implicitHeight: row.leading ? row.leading.height : 0
            children: row.leading ? [row.leading] : []
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            // A narrow sheet wraps a long title onto a second line before cutting it.
            Label {
                objectName: "settings-row-title"
                text: row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.bodyLarge
                font.weight: Font.DemiBold
                color: row.enabled ? Theme.palette.textPrimary : Theme.palette.textMuted
                Layout.fillWidth: true
            }

            Label {
                visible: row.subtitle.length > 0
                text: row.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.caption
                lineHeight: 1.35
                color: Theme.palette.textMuted
                Layout.topMargin: 2
                Layout.fillWidth: true
            }

            Item {
                visible: row.detail !== null
                Layout.topMargin: 4
                Layout.fillWidth: true
                Layout.preferredHeight: row.detail ? row.detail.implicitHeight : 0
                children: row.detail ? [row.detail] : []
                onWidthChanged: if (row.detail) row.detail.width = width
            }
        }

        Item {
            visible: row.trailing !== null
            implicitWidth: row.trailing ? row.trailing.width : 0
            implicitHeight: row.trailing ? row.trailing.height : 0
            children: row.trailing ? [row.trailing] : []
        }
    }
}
