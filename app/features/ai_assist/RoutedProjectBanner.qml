import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.AiAssist

// The note that AI Assist picked an entity's project, with Undo and Keep, in the project section of the
// task, note and meeting editors. It shows only while that choice still offers Undo.
Rectangle {
    id: banner

    // "task", "note" or "meeting".
    property string entityType
    property string entityId
    // Undo: the editor's function that clears its own project choice.
    property var clearProject: null

    objectName: "routed-project-banner"
    visible: routing.shown
    width: parent ? parent.width : implicitWidth
    implicitWidth: content.implicitWidth + 20
    implicitHeight: visible ? content.implicitHeight + 12 : 0
    Layout.fillWidth: true
    Layout.bottomMargin: visible ? 8 : 0
    radius: 8
    color: Theme.palette.accentSoft
    border.width: 1
    border.color: Theme.palette.accentBorder

    RoutedProjectBannerModel {
        id: routing
        entityType: banner.entityType
        entityId: banner.entityId
        onUndone: {
            if (banner.clearProject)
                banner.clearProject()
        }
    }

    ColumnLayout {
        id: content

        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 4
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        spacing: 2

        // In a narrow side panel the buttons move under the text rather than squeezing it.
        GridLayout {
            columns: banner.width < 360 ? 1 : 2
            columnSpacing: 8
            rowSpacing: 0
            Layout.fillWidth: true

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                IconLabel {
                    glyph: Icons.aiAssist
                    size: 16
                    color: Theme.accentInk
                }

                Label {
                    objectName: "routed-project-message"
                    text: routing.message
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font: Theme.uiFont(Theme.textSize.body, 500)
                    color: Theme.palette.textPrimary
                    Layout.fillWidth: true
                }
            }

            RowLayout {
                spacing: 0
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter

                Button {
                    objectName: "routed-project-undo"
                    text: "Undo"
                    flat: true
                    enabled: !routing.busy
                    onClicked: routing.undo()
                }

                Button {
                    objectName: "routed-project-keep"
                    text: "Keep"
                    flat: true
                    enabled: !routing.busy
                    onClicked: routing.keep()
                }
            }
        }

        Label {
            objectName: "routed-project-error"
            visible: routing.error !== ""
            text: routing.error
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.uiFont(Theme.textSize.caption, 500)
            color: Theme.error
            Layout.fillWidth: true
            Layout.rightMargin: 6
        }
    }
}
