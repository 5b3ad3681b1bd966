import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// A labelled list of article rows, ending in a 12-pixel gap.
ColumnLayout {
    id: section

    required property ReadLaterModel model
    required property ArticleListModel articles
    property string label

    spacing: 0

    Label {
        visible: section.label.length > 0
        Layout.bottomMargin: 8
        text: section.label
        textFormat: Text.PlainText
        font: Theme.labelSmall
        color: Theme.palette.textMuted
    }

    Repeater {
        model: section.articles

        ArticleRow {
            Layout.fillWidth: true
            screenModel: section.model
        }
    }

    Item {
        implicitHeight: 12
    }
}
