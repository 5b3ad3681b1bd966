import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// The expanded sidebar's content, laid out at its full 212 px: header, search and capture pills, the
// navigation items with the spaces, and the footer with the avatar, the profile and the settings button.
ColumnLayout {
    id: content

    required property AdaptiveShellModel shell

    spacing: 0

    // Room for the window's title-bar buttons.
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: 34
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 12
        Layout.bottomMargin: 12
        spacing: 0

        Item {
            Layout.preferredWidth: 26
            Layout.preferredHeight: 26

            Image {
                anchors.fill: parent
                source: Theme.assetImage("app-icon.png")
                // Tiny, and kept out of the process-wide cache, whose textures outlive the window they were made for.
                cache: false
                sourceSize: Qt.size(52, 52)
                smooth: true
                mipmap: true
            }
        }

        Text {
            Layout.leftMargin: 9
            Layout.fillWidth: true
            Layout.preferredHeight: 26
            text: "Orvel <font color=\"" + Theme.planner + "\">Planner</font>"
            textFormat: Text.StyledText
            font: Theme.uiFont(Theme.textSize.titleLarge, 800)
            color: Theme.palette.textPrimary
            verticalAlignment: Text.AlignVCenter
            // Scaled down, never cut, when the row is narrower than the title.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
            Accessible.name: "Orvel Planner"
        }

        CollapseButton {
            shell: content.shell
        }
    }

    ShellPill {
        objectName: "sidebar-search-pill"
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.bottomMargin: 12
        glyph: Icons.search
        label: "Search"
        hint: content.shell.searchShortcut
        onClicked: content.shell.openSearch()
    }

    ShellPill {
        objectName: "sidebar-quick-capture-pill"
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.bottomMargin: 12
        glyph: Icons.capture
        label: "Capture"
        hint: content.shell.captureShortcut
        tooltip: content.shell.captureTooltip
        onClicked: content.shell.openQuickCapture()
    }

    Flickable {
        id: list

        Layout.fillWidth: true
        Layout.fillHeight: true
        contentHeight: items.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: list.contentHeight > list.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        Column {
            id: items

            x: 10
            width: list.width - 20

            Repeater {
                model: content.shell.navigationItems

                NavigationTile {
                    required property int index

                    width: items.width
                    selected: index === content.shell.selectedIndex
                    onClicked: content.shell.selectItem(index)
                }
            }

            // One pixel below each item.
            Item {
                width: 1
                height: 1
            }

            Label {
                visible: content.shell.spaces.count > 0
                width: items.width
                topPadding: 16
                leftPadding: 10
                rightPadding: 10
                bottomPadding: 6
                text: "SPACES"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.label
                font.weight: Font.Bold
                font.letterSpacing: 0.4
                color: Theme.palette.textMuted
            }

            Repeater {
                model: content.shell.spaces

                SpaceRow {
                    width: items.width
                }
            }
        }
    }

    Item {
        Layout.fillWidth: true
        implicitHeight: footer.implicitHeight + 10 + 12

        SidebarFooterRule {}

        RowLayout {
            id: footer

            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            anchors.topMargin: 10
            anchors.bottomMargin: 12
            spacing: 10

            // The avatar and the profile open the calendar settings, where the account behind them is.
            RowLayout {
                objectName: "sidebar-profile"
                Layout.fillWidth: true
                spacing: 10

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }

                TapHandler {
                    onTapped: content.shell.openSettings("calendars")
                }

                SyncAvatar {
                    shell: content.shell
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 1

                    OverflowTooltipText {
                        objectName: "sidebar-profile-name"
                        Layout.fillWidth: true
                        text: content.shell.profileName
                        font: Theme.uiFont(Theme.textSize.body, 600)
                        color: Theme.palette.textPrimary
                    }

                    OverflowTooltipText {
                        objectName: "sidebar-profile-subtitle"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: content.shell.profileSubtitle
                        font: Theme.uiFont(Theme.textSize.label, 500)
                        color: Theme.palette.textMuted
                    }
                }
            }

            SettingsButton {
                shell: content.shell
            }
        }
    }
}
