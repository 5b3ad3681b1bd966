import QtQuick
import Orvel

// The routed page, with the recording indicator and the sync failure pill floating over its top centre.
// A screen appears here once the module has a component named like the router's page ("TodayScreen.qml"
// for "TodayScreen"); it reads its path parameters from the router. Until then the page's title stands in.
Item {
    id: area

    required property AdaptiveShellModel shell
    readonly property Router router: shell.router
    readonly property string page: router ? router.page : ""
    readonly property url screen: page !== "" ? AppComponents.url(page) : ""
    readonly property bool hasScreen: screen.toString() !== ""

    objectName: "shell-page-area"
    clip: true

    Loader {
        objectName: "shell-page"
        anchors.fill: parent
        active: area.hasScreen
        source: area.hasScreen ? area.screen : ""
    }

    Loader {
        anchors.fill: parent
        active: !area.hasScreen && area.router !== null
        sourceComponent: PagePlaceholder {
            title: area.router ? area.router.title : ""
        }
    }

    Column {
        anchors.top: parent.top
        anchors.topMargin: 10
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        RecordingIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: area.shell.recordingActive
            shell: area.shell
        }

        SyncFailurePill {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: area.shell.syncFailed
            shell: area.shell
        }
    }
}
