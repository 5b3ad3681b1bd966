import QtQuick
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// The hairline across the top of the sidebar's footer.
Rectangle {
    width: parent ? parent.width : 0
    height: Theme.hairline
    color: Theme.palette.hairline
}
