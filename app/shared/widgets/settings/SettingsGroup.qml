import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// A titled block of settings rows in a rounded box, with an optional footnote below it:
//
//   SettingsGroup {
//       title: "Appearance"
//       SettingsRow { title: "Theme"; trailing: ThemeSelector { ... } }
//   }
ColumnLayout {
    id: group

    property string title
    // Under the box: text (footerText) or any item (footer).
    property string footerText
    property Item footer
    // The colour around the group (a pane's surface), which its rounded corners show.
    property color backdrop: Theme.palette.surface
    default property alias rows: box.data

    spacing: 0
    Layout.fillWidth: true
    Layout.bottomMargin: 18

    Label {
        visible: group.title.length > 0
        text: group.title
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.caption
        font.weight: Font.Bold
        color: Theme.palette.textSecondary
        leftPadding: 4
        bottomPadding: 7
        Layout.fillWidth: true
    }

    // The rows in a rounded box. The border is drawn over the rows and outside their clip, so no edge is
    // cut off; what a row draws past the rounding is covered in the colour behind the group.
    Item {
        Layout.fillWidth: true
        // A layout binding, so a group shown late still gets the height of its rows.
        Layout.preferredHeight: box.implicitHeight

        Rectangle {
            anchors.fill: parent
            radius: 14
            color: Theme.palette.surface
        }

        Item {
            anchors.fill: parent
            clip: true

            // The group's width, not the box's: rows of no width are left out by the column, and a
            // group without a title would then never get the height to be laid out.
            Column {
                id: box
                width: group.width
            }

            // A ring whose inner edge is the box's rounding: clipped to the box, it is the four corners.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -14
                radius: 28
                color: "transparent"
                border.width: 14
                border.color: group.backdrop
            }
        }

        Rectangle {
            objectName: "settings-group-frame"
            anchors.fill: parent
            radius: 14
            color: "transparent"
            border.width: Theme.hairline
            border.color: Theme.palette.border
        }
    }

    Label {
        visible: group.footerText.length > 0
        text: group.footerText
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.caption
        lineHeight: 1.35
        color: Theme.palette.textMuted
        leftPadding: 4
        rightPadding: 4
        topPadding: 7
        Layout.fillWidth: true
    }

    Item {
        id: footerHolder

        visible: group.footer !== null
        Layout.fillWidth: true
        Layout.topMargin: 7
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        Layout.preferredHeight: group.footer ? group.footer.implicitHeight : 0
        children: group.footer ? [group.footer] : []
        onWidthChanged: if (group.footer) group.footer.width = width
    }

    // A footer given later (one shown only at times) takes the width at once.
    onFooterChanged: if (footer) footer.width = footerHolder.width
}
