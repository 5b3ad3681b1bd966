import QtQuick
import Orvel.Theme
import Orvel.Widgets
// An article's icon at a size: the stored icon file, or the globe when there is none or it cannot be shown.
Item {
    id: favicon

    property string source
    property real size: 18

    implicitWidth: size
    implicitHeight: size

    Image {
        id: picture
        anchors.fill: parent
        source: favicon.source
        fillMode: Image.PreserveAspectCrop
        cache: false
        visible: status === Image.Ready
    }

    IconLabel {
        anchors.centerIn: parent
        visible: picture.status !== Image.Ready
        glyph: Icons.website
        size: favicon.size
        color: Theme.palette.textMuted
    }
}
