import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// Light, Auto and Dark in a strip; tapping one reports its theme mode.
Rectangle {
    id: selector

    // "light", "system" or "dark".
    property string mode: "system"
    signal chosen(string mode)

    implicitWidth: strip.implicitWidth + 6
    implicitHeight: strip.implicitHeight + 6
    radius: 10
    color: "transparent"
    border.width: Theme.hairline
    border.color: Theme.palette.hairline

    Row {
        id: strip

        anchors.centerIn: parent

        Repeater {
            model: [
                { mode: "light", label: "Light", glyph: Icons.themeLight },
                { mode: "system", label: "Auto", glyph: Icons.themeAuto },
                { mode: "dark", label: "Dark", glyph: Icons.themeDark }
            ]

            AbstractButton {
                id: segment

                required property var modelData
                readonly property bool selected: selector.mode === modelData.mode

                leftPadding: 11
                rightPadding: 11
                topPadding: 6
                bottomPadding: 6
                checkable: false
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label + " theme"
                Accessible.checkable: true
                Accessible.checked: selected
                onClicked: selector.chosen(modelData.mode)

                background: Rectangle {
                    radius: 7
                    color: segment.selected ? Theme.palette.surface : "transparent"

                    BoxShadows {
                        visible: segment.selected
                        radius: 7
                        layers: Theme.palette.segmentShadow
                    }
                }

                contentItem: Row {
                    spacing: 5

                    IconLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: segment.modelData.glyph
                        size: 15
                        color: segment.selected ? (Theme.dark ? Theme.accentInkDark : Theme.accentInk)
                                                : Theme.palette.textMuted
                    }

                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: segment.modelData.label
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.body
                        font.weight: segment.selected ? Font.Bold : Font.DemiBold
                        color: segment.selected ? Theme.palette.textPrimary : Theme.palette.textSecondary
                    }
                }
            }
        }
    }
}
