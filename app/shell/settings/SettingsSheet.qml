import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// The settings sheet: a dialog over the window with the category rail on the left and the selected
// category's pane on the right. Each opening starts afresh with an empty search, on General unless the
// opener names another pane.
//
//   SettingsSheet { id: settingsSheet }   …   settingsSheet.open()
Popup {
    id: sheet

    // The open sheet's state (null while closed).
    readonly property SettingsSheetModel model: content.item ? content.item.model : null
    // The pane it opens on ("calendars"...); General when empty.
    property string pane
    readonly property size sheetSize: SettingsSheetLayout.sheetSize(parent ? parent.width : 0,
                                                                    parent ? parent.height : 0)

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    width: sheetSize.width
    height: sheetSize.height
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Shown whole in the frame after the click: a fade would show the dimmed window before the sheet.
    enter: null
    exit: null
    font: Theme.font
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.background: Theme.palette.surface
    Material.foreground: Theme.palette.textPrimary

    Overlay.modal: Rectangle {
        color: Theme.sheetBarrier
    }

    background: Rectangle {
        radius: 16
        color: Theme.palette.surface
        border.width: Theme.hairline
        border.color: Theme.palette.border

        BoxShadows {
            radius: 16
            layers: Theme.palette.sheetShadow
        }
    }

    contentItem: Loader {
        id: content

        active: sheet.visible
        sourceComponent: SettingsSheetContent {
            onCloseRequested: sheet.close()
        }
        onLoaded: {
            if (sheet.pane !== "")
                item.model.select(sheet.pane)
        }
    }
}
