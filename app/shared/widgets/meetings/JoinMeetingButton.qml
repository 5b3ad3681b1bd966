import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
// Opens a meeting's video link in the desktop's app for it. A link that is not a web address, or that
// the desktop will not open, says so on the messenger when one is given.
ToolButton {
    id: button

    property string url
    property color color: Theme.accent
    property SnackBarMessenger messenger: null
    readonly property string tip: link.tooltip

    objectName: "join-meeting-button"
    implicitWidth: 26
    implicitHeight: 26
    padding: 0
    ToolTip.visible: hovered
    ToolTip.delay: 400
    ToolTip.text: link.tooltip
    Accessible.name: link.tooltip

    contentItem: IconLabel {
        glyph: Icons.videoCall
        size: 18
        color: button.color
    }

    onClicked: link.open(button.messenger)

    JoinMeetingLink {
        id: link
        url: button.url
    }
}
