import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Projects

// "Update the source?": after a task is done, moves its Jira tickets and comments on its pull requests.
// Closes with the outcomes of the updates, or none when dismissed. Every rule lives in
// TaskFollowUpDialogModel.
Popup {
    id: dialog

    property string projectId
    property var targets
    property string taskTitle
    property var result

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    width: Math.min(468, (parent ? parent.width : 468) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : 720) - 48)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    // The updates run to the end once started: the dialog closes with their outcomes.
    closePolicy: busy ? Popup.NoAutoClose : Popup.CloseOnEscape
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.foreground: Theme.palette.textPrimary

    readonly property bool busy: content.item ? content.item.busy : false

    Overlay.modal: Rectangle {
        color: Theme.dialogBarrier
    }

    background: Rectangle {
        radius: 18
        color: Theme.palette.surface
        border.width: Theme.dark ? 0.5 : 0
        border.color: Theme.palette.border

        BoxShadows {
            radius: 18
            layers: [Theme.palette.raisedShadow]
        }
    }

    contentItem: Loader {
        id: content

        active: dialog.visible
        sourceComponent: ColumnLayout {
            readonly property bool busy: followUp.busy

            spacing: 0

            TaskFollowUpDialogModel {
                id: followUp

                projectId: dialog.projectId
                targets: dialog.targets
                taskTitle: dialog.taskTitle
                onFinished: outcomes => {
                    dialog.result = outcomes
                    dialog.close()
                }
            }

            Label {
                objectName: "follow-up-title"
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.topMargin: 20
                text: "Update the source?"
                font.pixelSize: Theme.textSize.sheetTitle
                font.weight: Font.ExtraBold
                color: Theme.palette.textPrimary
            }

            ScrollView {
                id: scroller

                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitHeight: body.implicitHeight + 28
                contentWidth: availableWidth
                clip: true

                ColumnLayout {
                    id: body

                    x: 24
                    y: 12
                    width: Math.min(420, scroller.availableWidth - 48)
                    spacing: 10

                    Label {
                        objectName: "follow-up-intro"
                        Layout.fillWidth: true
                        text: followUp.intro
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.pixelSize: Theme.textSize.bodyLarge
                        color: Theme.palette.textSecondary
                    }

                    Repeater {
                        model: followUp.cards

                        delegate: Rectangle {
                            id: card

                            required property string linkId
                            required property string label
                            required property bool isJira
                            required property bool checked
                            required property bool checkEnabled
                            required property int status
                            required property string statusText
                            required property var transitions
                            required property int transitionIndex
                            required property string comment

                            objectName: "follow-up-card-" + linkId
                            Layout.fillWidth: true
                            implicitHeight: cardColumn.implicitHeight + 24
                            radius: 12
                            color: Theme.palette.fillSubtle
                            border.width: Theme.hairline
                            border.color: Theme.palette.border

                            ColumnLayout {
                                id: cardColumn

                                x: 12
                                y: 12
                                width: parent.width - 24
                                spacing: 8

                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 8

                                    DialogCheckBox {
                                        objectName: "follow-up-apply-" + card.linkId
                                        checked: card.checked
                                        enabled: card.checkEnabled
                                        Accessible.name: card.label
                                        onToggled: followUp.setChecked(card.linkId, checked)
                                    }

                                    IconLabel {
                                        glyph: card.isJira ? Icons.tag : Icons.sourceControl
                                        size: 16
                                        color: Theme.palette.textSecondary
                                    }

                                    Label {
                                        Layout.fillWidth: true
                                        text: card.label
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font: Theme.monoFont(Theme.textSize.body, 700)
                                        color: Theme.palette.textPrimary
                                    }

                                    ToolButton {
                                        objectName: "follow-up-open-" + card.linkId
                                        implicitWidth: 30
                                        implicitHeight: 30
                                        padding: 0
                                        ToolTip.visible: hovered
                                        ToolTip.delay: 400
                                        ToolTip.text: "Open " + card.label
                                        Accessible.name: "Open " + card.label
                                        onClicked: followUp.openLink(card.linkId)
                                        contentItem: IconLabel {
                                            glyph: Icons.openExternal
                                            size: 16
                                            color: Theme.palette.textMuted
                                        }
                                    }
                                }

                                // The body, indented under the label.
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 28
                                    spacing: 6

                                    Label {
                                        objectName: "follow-up-status-" + card.linkId
                                        visible: card.isJira && card.statusText !== ""
                                        Layout.fillWidth: true
                                        text: card.statusText
                                        textFormat: Text.PlainText
                                        wrapMode: Text.WordWrap
                                        font.pixelSize: Theme.textSize.body
                                        color: card.status === TaskFollowUpDialogModel.Failed ? Theme.error : Theme.palette.textSecondary
                                    }

                                    Label {
                                        visible: card.isJira && card.status === TaskFollowUpDialogModel.Ready
                                        text: "Move to"
                                        font.pixelSize: Theme.textSize.caption
                                        font.weight: Font.DemiBold
                                        color: Theme.palette.textSecondary
                                    }

                                    ComboBox {
                                        id: moves

                                        objectName: "follow-up-transition-" + card.linkId
                                        visible: card.isJira && card.status === TaskFollowUpDialogModel.Ready
                                        Layout.fillWidth: true
                                        implicitHeight: 38
                                        font.pixelSize: Theme.textSize.bodyLarge
                                        model: card.transitions
                                        textRole: "text"
                                        valueRole: "id"
                                        currentIndex: card.transitionIndex
                                        // The box picks its first row by itself; only the model's choice counts.
                                        displayText: card.transitionIndex < 0 ? "Choose a move"
                                                                              : card.transitions[card.transitionIndex].text
                                        enabled: !followUp.busy
                                        onActivated: index => followUp.chooseTransition(card.linkId, card.transitions[index].id)
                                        contentItem: Label {
                                            leftPadding: 12
                                            rightPadding: 34
                                            text: moves.displayText
                                            textFormat: Text.PlainText
                                            font: moves.font
                                            color: card.transitionIndex < 0 ? Theme.palette.textMuted : Theme.palette.textPrimary
                                            elide: Text.ElideRight
                                            verticalAlignment: Text.AlignVCenter
                                        }
                                        indicator: IconLabel {
                                            x: moves.width - width - 10
                                            anchors.verticalCenter: parent.verticalCenter
                                            glyph: Icons.expandMore
                                            size: 18
                                            color: Theme.palette.textMuted
                                        }
                                        background: Rectangle {
                                            radius: 10
                                            color: Theme.palette.surface
                                            border.width: moves.activeFocus ? 1.4 : 1
                                            border.color: moves.activeFocus ? Theme.accent : Theme.palette.border
                                            opacity: moves.enabled ? 1 : 0.6
                                        }
                                    }

                                    Label {
                                        visible: !card.isJira
                                        text: "Comment"
                                        font.pixelSize: Theme.textSize.caption
                                        font.weight: Font.DemiBold
                                        color: Theme.palette.textSecondary
                                    }

                                    TextArea {
                                        objectName: "follow-up-comment-" + card.linkId
                                        visible: !card.isJira
                                        Layout.fillWidth: true
                                        Layout.minimumHeight: 64
                                        Layout.maximumHeight: 112
                                        placeholderText: "Reviewed — looks good to me."
                                        text: card.comment
                                        wrapMode: TextEdit.Wrap
                                        enabled: !followUp.busy
                                        onTextChanged: {
                                            if (text !== card.comment)
                                                followUp.setComment(card.linkId, text)
                                        }
                                        Accessible.name: "Comment"
                                    }
                                }
                            }
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 4
                Layout.bottomMargin: 16
                spacing: 8

                Item {
                    Layout.fillWidth: true
                }

                ActionButton {
                    objectName: "follow-up-not-now"
                    text: "Not now"
                    enabled: !followUp.busy
                    onClicked: dialog.close()
                }

                ActionButton {
                    objectName: "follow-up-update"
                    primary: true
                    text: "Update"
                    busy: followUp.busy
                    enabled: followUp.canUpdate
                    onClicked: followUp.confirm()
                }
            }
        }
    }
}
