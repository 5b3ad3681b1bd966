import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// The Today screen's "Reading" card: today's articles, or nothing at all when there are none.
ColumnLayout {
    id: card

    // Where undo of a delete is offered; without one a delete is final at once.
    property SnackBarMessenger messenger: null

    visible: reading.todayArticles.count > 0
    spacing: 8

    ReadLaterModel {
        id: reading
        todayOnly: true
        messenger: card.messenger
    }

    RowLayout {
        Layout.fillWidth: true

        Label {
            Layout.fillWidth: true
            text: "Reading"
            font: Theme.titleMedium
            color: Theme.palette.textPrimary
        }
        Button {
            objectName: "today-reading-all"
            text: "All"
            flat: true
            onClicked: reading.showAll()
        }
    }

    ArticleSection {
        Layout.fillWidth: true
        model: reading
        articles: reading.todayArticles
    }
}
