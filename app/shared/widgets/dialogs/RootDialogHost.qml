import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Router
// Shows the dialogs that services open on the root navigator, above every screen, newest on top. Each is
// the dialog's component in its module (a Popup), created with the dialog's properties and opened
// at once. When it closes, the navigator hears its `result` property if it has one and set it, and no
// result (dismissed) otherwise.
Item {
    id: host

    property RootNavigator navigator: null
    // The navigator this host told that a window shows its dialogs.
    property RootNavigator attachedTo: null

    function follow() {
        if (attachedTo === navigator)
            return
        if (attachedTo)
            attachedTo.detachHost()
        attachedTo = navigator
        if (attachedTo)
            attachedTo.attachHost()
    }

    onNavigatorChanged: follow()
    Component.onCompleted: follow()
    Component.onDestruction: {
        if (attachedTo)
            attachedTo.detachHost()
    }

    Repeater {
        model: host.navigator

        Item {
            id: entry

            required property int index
            required property int dialogId
            required property string name
            required property var properties
            required property url source

            function finish(result) {
                const navigator = host.navigator
                const id = dialogId
                // The navigator removes this entry; let the dialog's own signal finish first.
                Qt.callLater(() => navigator.close(id, result))
            }

            Loader {
                id: loader

                objectName: "root-dialog-" + entry.name
                Component.onCompleted: {
                    if (entry.source.toString() === "") {
                        console.warn("No dialog named", entry.name)
                        entry.finish(undefined)
                        return
                    }
                    setSource(entry.source, entry.properties)
                }
                onLoaded: {
                    const dialog = item
                    dialog.parent = host.Overlay.overlay
                    // A popup takes its font from the window, not from the item that opened it: give each
                    // the UI family and mixed-case buttons, as the window roots have.
                    dialog.font.family = Theme.fontFamily
                    dialog.font.capitalization = Font.MixedCase
                    dialog.z = Qt.binding(() => entry.index)
                    // A dialog that goes because the navigator dropped it has nothing more to report.
                    dialog.closed.connect(() => {
                        if (entry)
                            entry.finish(dialog.result)
                    })
                    dialog.open()
                }
            }
        }
    }
}
