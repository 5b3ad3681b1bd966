import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// Shown in the main view when start-up stops: what went wrong, and the way out. There is no settings row
// to read, so it wears the theme the system asks for.
Pane {
    id: root

    required property string message

    // The window's own size: its content item takes that size only once the window has been shown, and
    // the message may come first.
    width: Window.width
    height: Window.height
    padding: 24
    font: Theme.font
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.background: Theme.palette.background
    Material.foreground: Theme.palette.textPrimary

    background: Rectangle {
        color: Theme.palette.background
    }

    Rectangle {
        objectName: "startup-error-card"
        anchors.centerIn: parent
        width: Math.min(root.availableWidth, 520)
        height: content.implicitHeight + 48
        radius: 16
        color: Theme.palette.surface
        border.width: Theme.hairline
        border.color: Theme.palette.border

        ColumnLayout {
            id: content

            anchors.fill: parent
            anchors.margins: 24
            spacing: 12

            RowLayout {
                spacing: 10
                Layout.fillWidth: true

                IconLabel {
                    glyph: Icons.error
                    size: 22
                    color: Theme.error
                }

                Label {
                    text: "Orvel can't start"
                    font.pixelSize: Theme.textSize.headline
                    font.weight: Font.ExtraBold
                    color: Theme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }

            Label {
                objectName: "startup-error-message"
                text: root.message
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSize.body
                lineHeight: 1.35
                color: Theme.palette.textSecondary
                Layout.fillWidth: true
            }

            // Drawn by hand: Material's filled button draws its fill through a shader effect, which the
            // software renderer leaves out, and its white label then vanishes on the card.
            Button {
                id: quit

                objectName: "startup-error-quit"
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: 4
                text: "Quit"
                implicitWidth: quitLabel.implicitWidth + 40
                implicitHeight: 38
                onClicked: Qt.quit()

                contentItem: Label {
                    id: quitLabel

                    text: quit.text
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.bodyLarge
                    font.weight: Font.DemiBold
                    color: Theme.onAccent
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }

                background: Rectangle {
                    radius: 10
                    color: quit.down ? Qt.darker(Theme.accent, 1.15) : quit.hovered ? Qt.lighter(Theme.accent, 1.08)
                                                                                    : Theme.accent
                }
            }
        }
    }
}
