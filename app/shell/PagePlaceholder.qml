import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// What a route shows until its screen is built: the page's title and nothing else.
Item {
    property string title

    objectName: "page-placeholder"

    Label {
        x: 32
        y: 44
        width: parent.width - 64
        text: parent.title
        textFormat: Text.PlainText
        font: Theme.displaySmall
        color: Theme.palette.textPrimary
        elide: Text.ElideRight
    }
}
