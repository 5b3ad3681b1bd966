import QtQuick
import QtQuick.Controls
import Orvel.Theme
// A menu that stays inside the window, a little in from its edges, scrolls when its items need more room
// than the window leaves it (the list only scrolled once it was taller than the whole window), and hides
// the tooltip of the button that opened it, which would sit over its first items.
//
//   AppMenu { id: menu; AppMenuItem { text: "Rename" } }   … menu.popup()
Menu {
    id: menu

    margins: 8
    onOpened: contentItem.ToolTip.toolTip.hide()

    contentItem: ListView {
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: contentHeight > height
        clip: true
        currentIndex: menu.currentIndex
        boundsBehavior: Flickable.StopAtBounds

        ScrollIndicator.vertical: ScrollIndicator {}
    }
}
