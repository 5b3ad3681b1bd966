import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.DayReplay
// The stretches of the replayed day nothing covers, each with the answers that settle it. Texts, keys,
// highlights and busy flags come from UntrackedGapsCardModel.
Rectangle {
    id: card

    property date day
    property SnackBarMessenger messenger

    objectName: "untracked-gaps-card"
    visible: gaps.shown
    implicitHeight: visible ? column.implicitHeight + 32 : 0
    radius: 14
    color: Theme.palette.surface
    border.width: 1
    border.color: Theme.palette.border

    UntrackedGapsCardModel {
        id: gaps

        day: card.day
        messenger: card.messenger
    }

    ColumnLayout {
        id: column

        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            Label {
                text: gaps.heading
                textFormat: Text.PlainText
                font: Theme.uiFont(15, 700)
                color: Theme.palette.textPrimary
                Layout.fillWidth: true
            }

            Label {
                objectName: "untracked-gaps-header"
                text: gaps.header
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.uiFont(13, 500)
                color: Theme.palette.textSecondary
                Layout.fillWidth: true
            }
        }

        Repeater {
            model: gaps.rows

            ColumnLayout {
                id: row

                required property int index
                required property string key
                required property string times
                required property string detail
                required property string activity
                required property string activityKey
                required property var answers
                required property bool busy

                objectName: key
                spacing: 4
                Layout.fillWidth: true

                Rectangle {
                    visible: row.index > 0
                    Layout.fillWidth: true
                    Layout.bottomMargin: 6
                    implicitHeight: 1
                    color: Theme.palette.hairline
                }

                Label {
                    text: row.times
                    textFormat: Text.PlainText
                    font: Theme.uiFont(14, 700)
                    color: Theme.palette.textPrimary
                    Layout.fillWidth: true
                }

                Label {
                    text: row.detail
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.uiFont(13, 500)
                    color: Theme.palette.textMuted
                    Layout.fillWidth: true
                }

                RowLayout {
                    objectName: row.activityKey
                    visible: row.activity !== ""
                    spacing: 6
                    Layout.fillWidth: true

                    IconLabel {
                        glyph: Icons.code
                        size: 16
                        color: Theme.palette.textSecondary
                    }

                    Label {
                        text: row.activity
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.uiFont(13, 500)
                        color: Theme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                }

                Flow {
                    spacing: 8
                    Layout.fillWidth: true

                    Repeater {
                        model: row.answers

                        DialogButton {
                            required property var modelData

                            objectName: modelData.key
                            text: modelData.label
                            filled: modelData.highlighted
                            outlined: !modelData.highlighted
                            enabled: !row.busy
                            width: modelData.narrow ? Math.min(implicitWidth, 180) : implicitWidth
                            ToolTip.visible: hovered && modelData.tooltip !== ""
                            ToolTip.delay: 400
                            ToolTip.text: modelData.tooltip
                            onClicked: gaps.answer(modelData.key)
                        }
                    }
                }
            }
        }
    }
}
