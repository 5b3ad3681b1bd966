import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// The collapsed sidebar's content, laid out at 60 px: the expand button, one icon per navigation item,
// and the avatar over the settings button.
ColumnLayout {
    id: content

    required property AdaptiveShellModel shell

    spacing: 0

    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: 34
    }

    CollapseButton {
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 6
        shell: content.shell
    }

    Flickable {
        id: rail

        Layout.fillWidth: true
        Layout.fillHeight: true
        contentHeight: items.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: items

            x: 8
            width: rail.width - 16
            spacing: 2

            Repeater {
                model: content.shell.navigationItems

                RailItem {
                    required property int index

                    width: items.width
                    selected: index === content.shell.selectedIndex
                    onClicked: content.shell.selectItem(index)
                }
            }
        }
    }

    Item {
        Layout.fillWidth: true
        implicitHeight: footer.implicitHeight + 20

        SidebarFooterRule {}

        Column {
            id: footer

            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 10
            spacing: 8

            SyncAvatar {
                anchors.horizontalCenter: parent.horizontalCenter
                shell: content.shell

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }

                TapHandler {
                    onTapped: content.shell.openSettings("calendars")
                }
            }

            SettingsButton {
                anchors.horizontalCenter: parent.horizontalCenter
                shell: content.shell
            }
        }
    }
}
