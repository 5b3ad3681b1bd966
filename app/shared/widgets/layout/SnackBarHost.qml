import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// Draws the current snack bar of a messenger at the bottom centre of its parent.
//
//   SnackBarMessenger { id: messenger }
//   SnackBarHost { messenger: messenger }
//   … messenger.showSelfDismissing("Moved 3 tasks to today", "Undo")
Item {
    id: host

    required property SnackBarMessenger messenger
    readonly property SnackBar snackBar: messenger ? messenger.current : null

    objectName: "snack-bar-host"
    anchors.fill: parent
    z: 100

    Rectangle {
        id: bar

        objectName: "snack-bar"
        visible: host.snackBar !== null
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(host.width - 48, Math.max(280, row.implicitWidth + 32))
        height: row.implicitHeight + 20
        radius: 12
        color: Theme.palette.inverseSurface

        BoxShadows {
            radius: 12
            layers: [Theme.palette.raisedShadow]
        }

        RowLayout {
            id: row

            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 12

            Label {
                text: host.snackBar ? host.snackBar.text : ""
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.body
                font.weight: Font.Medium
                color: Theme.palette.inverseText
                Layout.fillWidth: !link.visible
                Accessible.role: Accessible.AlertMessage
            }

            // The snack bar inverts the page's colours, so the link's light blue becomes a dark one on
            // the light bar of the dark theme.
            Label {
                id: link

                objectName: "snack-bar-link"
                visible: host.snackBar !== null && host.snackBar.linkText.length > 0
                text: host.snackBar ? host.snackBar.linkText : ""
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.body
                font.weight: Font.Bold
                font.underline: true
                color: Theme.palette.inverseAccent
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: host.snackBar.activateLink()
                }
            }

            Item {
                visible: link.visible
                Layout.fillWidth: true
            }

            Button {
                objectName: "snack-bar-action"
                visible: host.snackBar !== null && host.snackBar.actionLabel.length > 0
                text: host.snackBar ? host.snackBar.actionLabel : ""
                flat: true
                font.family: Theme.fontFamily
                font.weight: Font.Bold
                Material.foreground: Theme.dark ? Theme.accentInk : Theme.accentInkDark
                onClicked: host.snackBar.triggerAction()
            }
        }
    }
}
