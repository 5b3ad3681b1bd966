import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets

// A dialog's filled main action that deletes or ends something, in the destructive red.
DialogButton {
    id: button

    filled: true
    background: Rectangle {
        radius: 10
        color: button.down ? Qt.darker(Theme.error, 1.15) : (button.hovered ? Qt.lighter(Theme.error, 1.08) : Theme.error)
        border.width: button.visualFocus ? 2 : 0
        border.color: Theme.palette.textPrimary
    }
}
