import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// Says that calendar sync failed. It takes no input: clicks reach the page beneath.
StatusPill {
    id: pill

    required property AdaptiveShellModel shell

    objectName: "sync-failure-pill"
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 16
    enabled: false

    RowLayout {
        id: row

        anchors.centerIn: parent
        spacing: 7

        IconLabel {
            glyph: Icons.syncProblem
            size: 15
            color: Theme.error
        }

        Label {
            text: pill.shell.syncFailureMessage
            textFormat: Text.PlainText
            font: Theme.uiFont(Theme.textSize.caption, 700)
            color: Theme.error
        }
    }
}
