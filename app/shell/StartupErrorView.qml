import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// Shown in the main view when start-up stops: what went wrong, and the way out.
Pane {
    id: root
    required property string message

    anchors.fill: parent
    Material.theme: Material.System

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: "Orvel can't start"
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        Label {
            Layout.fillWidth: true
            text: root.message
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Button {
            Layout.alignment: Qt.AlignRight
            text: "Quit"
            highlighted: true
            onClicked: Qt.quit()
        }
    }
}
