import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// The inside of the settings sheet: rail and pane, over one SettingsSheetModel.
RowLayout {
    id: content

    readonly property SettingsSheetModel model: sheetModel
    signal closeRequested
    // The sheet frame's rounding.
    readonly property real cornerRadius: 16

    spacing: 0

    SettingsSheetModel {
        id: sheetModel
    }

    SnackBarMessenger {
        id: paneMessenger
    }

    SettingsRail {
        model: sheetModel
        Layout.fillHeight: true
        Layout.preferredWidth: SettingsSheetLayout.railWidth(content.width)
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: 0

        // Header: the category and its description, and the close button.
        Item {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 20 + 14

            RowLayout {
                id: header

                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 16
                anchors.topMargin: 20
                anchors.bottomMargin: 14
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3

                    Label {
                        text: sheetModel.title
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.headline
                        font.weight: Font.ExtraBold
                        color: Theme.palette.textPrimary
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }

                    Label {
                        text: sheetModel.description
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.body
                        color: Theme.palette.textSecondary
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                }

                ToolButton {
                    objectName: "settings-close"
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 36
                    implicitHeight: 36
                    ToolTip.visible: hovered
                    ToolTip.delay: 400
                    ToolTip.text: "Close"
                    Accessible.name: "Close"
                    onClicked: content.closeRequested()

                    contentItem: IconLabel {
                        glyph: Icons.close
                        size: 18
                        color: Theme.palette.textSecondary
                    }
                }
            }

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: Theme.hairline
                color: Theme.palette.hairline
            }
        }

        // The pane, with the snack bars its actions show over it.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ScrollView {
                id: body

                objectName: "settings-pane-" + sheetModel.selected
                // The pane scrolls above the sheet's rounded corner, so neither its rows nor its scroll bar
                // run past the rounding; the corner's height comes off the bottom padding.
                anchors.fill: parent
                anchors.bottomMargin: content.cornerRadius
                contentWidth: availableWidth
                clip: true

                // Only the selected pane exists.
                PaneFrame {
                    width: body.availableWidth

                    Loader {
                        Layout.fillWidth: true
                        source: sheetModel.paneUrl
                        // A pane whose actions confirm themselves shows its snack bars over the pane.
                        onLoaded: if ("messenger" in item) item.messenger = paneMessenger
                    }
                }
            }

            SnackBarHost {
                messenger: paneMessenger
            }
        }
    }

    // The padding around a pane's groups.
    component PaneFrame: Item {
        default property alias groups: column.data
        implicitHeight: column.implicitHeight + 18 + 24 - content.cornerRadius

        ColumnLayout {
            id: column

            x: 24
            y: 18
            width: parent.width - 48
            spacing: 0
        }
    }
}
