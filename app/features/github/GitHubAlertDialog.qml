import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Github

// A sign-in that could not start: its title, the reason and "OK".
GitHubDialog {
    id: alert

    property string message

    Label {
        text: alert.message
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.bodyLarge
        lineHeight: 1.3
        color: Theme.palette.textSecondary
        Layout.fillWidth: true
    }

    actions: GitHubDialogButton {
        objectName: "github-alert-ok"
        text: "OK"
        onClicked: alert.close()
    }
}
