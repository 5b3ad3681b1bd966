import QtQuick
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// The routed page, with the recording indicator and the sync failure pill floating over its top centre.
// A screen appears here once its feature's module has a component named like the router's page
// ("DayPlannerScreen.qml" for "DayPlannerScreen"); it reads its path parameters from the router. Until then
// the page's title stands in.
Item {
    id: area

    required property AdaptiveShellModel shell
    readonly property Router router: shell.router
    readonly property url screen: router ? router.pageUrl : ""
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
