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
    default property alias rows: box.data

    spacing: 0
    Layout.fillWidth: true
    Layout.bottomMargin: 18

    Label {
        visible: group.title.length > 0
        text: group.title
        font.family: Theme.fontFamily
        font.pixelSize: 12
        font.weight: Font.Bold
        color: Theme.palette.textSecondary
        leftPadding: 4
        bottomPadding: 7
        Layout.fillWidth: true
    }

    Rectangle {
        Layout.fillWidth: true
        // A layout binding, so a group shown late still gets the height of its rows.
        Layout.preferredHeight: box.implicitHeight
        radius: 14
        color: Theme.palette.surface
        border.width: 0.5
        border.color: Theme.palette.border
        clip: true

        Column {
            id: box
            width: parent.width
        }
    }

    Label {
        visible: group.footerText.length > 0
        text: group.footerText
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: 12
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
