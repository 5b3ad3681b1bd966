import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// The frame around every routed page. From 600 px of width it is the desktop form, a sidebar (expanded
// or collapsed to an icon rail) beside the page; narrower it is the phone form, the page over a bottom
// bar with a floating capture button. Ctrl+K goes to search from every screen.
Item {
    id: shell

    readonly property AdaptiveShellModel model: shellModel
    readonly property bool phone: shellModel.phone

    objectName: "adaptive-shell"

    AdaptiveShellModel {
        id: shellModel

        windowWidth: shell.width
        shortcutWindow: shell.Window.window
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.palette.background
    }

    Sidebar {
        id: sidebar

        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        visible: !shell.phone
        shell: shellModel
    }

    PageArea {
        anchors.left: shell.phone ? parent.left : sidebar.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: shell.phone ? bottomBar.top : parent.bottom
        shell: shellModel
    }

    PhoneBottomBar {
        id: bottomBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: shell.phone
        shell: shellModel
    }

    QuickCaptureFab {
        anchors.left: parent.left
        anchors.bottom: bottomBar.top
        anchors.margins: 16
        visible: shell.phone
        shell: shellModel
    }
}
