import QtQuick
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// A navigation glyph; the ones that point along the text mirror in right-to-left layouts.
IconLabel {
    property bool mirrorsInRightToLeft: false

    transform: Scale {
        origin.x: width / 2
        xScale: mirrorsInRightToLeft && Qt.application.layoutDirection === Qt.RightToLeft ? -1 : 1
    }
}
