import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets

// "Week of … planned" after the planner has left for the week: the planner's snack bar along the
// bottom of the window, above whatever page shows. It takes no focus and goes with the snack bar.
Popup {
    id: toast

    property SnackBarMessenger messenger: null
    property var result

    parent: Overlay.overlay
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    padding: 0
    width: parent ? Math.min(parent.width, 560) : 560
    height: 96
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height : 0
    background: null

    SnackBarHost {
        messenger: toast.messenger
    }

    Connections {
        target: toast.messenger

        function onCurrentChanged() {
            if (!toast.messenger.current)
                toast.close()
        }
    }

    // A snack bar that went before the toast opened leaves nothing to show.
    onOpened: {
        if (!messenger || !messenger.current)
            close()
    }
}
