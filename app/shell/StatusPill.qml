import QtQuick
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// A capsule floating over the page: translucent surface, a hairline and the card shadow.
Rectangle {
    readonly property color surface: Theme.palette.surface

    radius: height / 2
    color: Qt.rgba(surface.r, surface.g, surface.b, 0.94)
    border.width: Theme.hairline
    border.color: Theme.palette.hairline

    BoxShadows {
        radius: parent.radius
        layers: Theme.palette.cardShadow
    }
}
