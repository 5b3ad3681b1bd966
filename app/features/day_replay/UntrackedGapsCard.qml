import QtQuick
import QtQuick.Controls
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

    // Positioners rather than nested layouts: the rows' heights follow their width (wrapped header,
    // wrapping buttons), and nested layouts chasing that could loop while the replay lays out.
    Column {
        id: column

        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10

        Column {
            width: parent.width
            spacing: 2

            Label {
                width: parent.width
                text: gaps.heading
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.subtitle, 700)
                color: Theme.palette.textPrimary
            }

            Label {
                objectName: "untracked-gaps-header"
                width: parent.width
                text: gaps.header
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.uiFont(Theme.textSize.body, 500)
                color: Theme.palette.textSecondary
            }
        }

        Repeater {
            model: gaps.rows

            Column {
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
                width: parent.width
                spacing: 4

                Item {
                    visible: row.index > 0
                    width: parent.width
                    height: 7

                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Theme.palette.hairline
                    }
                }

                Label {
                    width: parent.width
                    text: row.times
                    textFormat: Text.PlainText
                    font: Theme.uiFont(Theme.textSize.bodyLarge, 700)
                    color: Theme.palette.textPrimary
                }

                Label {
                    width: parent.width
                    text: row.detail
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.uiFont(Theme.textSize.body, 500)
                    color: Theme.palette.textMuted
                }

                Row {
                    objectName: row.activityKey
                    visible: row.activity !== ""
                    width: parent.width
                    spacing: 6

                    IconLabel {
                        id: activityIcon

                        glyph: Icons.code
                        size: 16
                        color: Theme.palette.textSecondary
                        anchors.verticalCenter: parent.verticalCenter
                    }

                    Label {
                        width: parent.width - activityIcon.width - parent.spacing
                        text: row.activity
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.uiFont(Theme.textSize.body, 500)
                        color: Theme.palette.textSecondary
                    }
                }

                Flow {
                    width: parent.width
                    spacing: 8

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
