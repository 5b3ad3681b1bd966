import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Github

// Connecting a host with a personal access token. Closes with {login} once the token is verified and
// saved, with none when cancelled. Every rule lives in GitHubTokenDialogModel.
GitHubDialog {
    id: dialog

    property string host

    title: tokens.title
    closePolicy: tokens.busy ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside

    GitHubTokenDialogModel {
        id: tokens

        host: dialog.host
        onFinished: outcome => {
            dialog.result = outcome
            dialog.close()
        }
    }

    // The kind of token: two segments.
    Rectangle {
        objectName: "github-token-kind"
        implicitWidth: segments.implicitWidth + 6
        implicitHeight: segments.implicitHeight + 6
        radius: 10
        color: Theme.palette.surface
        border.width: 0.5
        border.color: Theme.palette.hairline

        Row {
            id: segments

            anchors.centerIn: parent

            Repeater {
                model: [{ value: "fineGrained", label: "Fine-grained" }, { value: "classic", label: "Classic" }]

                AbstractButton {
                    id: segment

                    readonly property bool isSelected: modelData.value === tokens.tokenKind

                    objectName: "github-token-kind-" + modelData.value
                    enabled: !tokens.busy
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 7
                    bottomPadding: 7
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.label
                    onClicked: tokens.tokenKind = modelData.value
                    background: Rectangle {
                        radius: 8
                        color: segment.isSelected ? Theme.palette.accentSoft
                             : segment.hovered ? Theme.palette.hairline : "transparent"
                    }
                    contentItem: Label {
                        text: modelData.label
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.body
                        font.weight: segment.isSelected ? Font.Bold : Font.DemiBold
                        color: segment.isSelected ? (Theme.dark ? Theme.accentInkDark : Theme.accentInk)
                                                  : Theme.palette.textMuted
                    }
                }
            }
        }
    }

    Label {
        objectName: "github-token-instruction"
        text: tokens.instruction
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.body
        lineHeight: 1.3
        color: Theme.palette.textSecondary
        Layout.fillWidth: true
        Layout.topMargin: 4
    }

    // The permissions the token needs.
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: permissionColumn.implicitHeight + 16
        radius: 10
        color: Theme.palette.fillSubtle
        border.width: 0.5
        border.color: Theme.palette.hairline

        ColumnLayout {
            id: permissionColumn

            anchors.fill: parent
            anchors.margins: 8
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 6

            Repeater {
                model: tokens.permissions

                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true

                    Label {
                        text: modelData.label
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.caption
                        font.weight: Font.Bold
                        color: Theme.palette.textPrimary
                        Layout.preferredWidth: 128
                        Layout.alignment: Qt.AlignTop
                    }

                    Label {
                        text: modelData.value
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.caption
                        color: Theme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    AbstractButton {
        id: tokenLink

        objectName: "github-token-link"
        hoverEnabled: true
        Layout.fillWidth: true
        onClicked: tokens.openTokenPage()
        contentItem: RowLayout {
            spacing: 6

            IconLabel {
                glyph: Icons.openExternal
                size: 14
                color: Theme.accent
            }

            Label {
                text: tokens.linkText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.body
                font.weight: Font.DemiBold
                font.underline: tokenLink.hovered
                color: Theme.accent
                Layout.fillWidth: true
            }
        }
        background: null
    }

    TextField {
        objectName: "github-token-field"
        Layout.fillWidth: true
        Layout.topMargin: 4
        placeholderText: tokens.hint
        text: tokens.token
        echoMode: TextInput.Password
        passwordCharacter: "•"
        font.family: Theme.monoFamily
        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        onTextEdited: tokens.token = text
        onAccepted: {
            if (!tokens.busy)
                tokens.submit()
        }
    }

    Label {
        objectName: "github-token-error"
        visible: tokens.error !== ""
        text: tokens.error
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.body
        color: Theme.error
        Layout.fillWidth: true
    }

    actions: [
        GitHubDialogButton {
            objectName: "github-token-cancel"
            text: "Cancel"
            enabled: !tokens.busy
            onClicked: dialog.close()
        },
        GitHubDialogButton {
            objectName: "github-token-connect"
            text: tokens.busy ? "Verifying…" : "Connect"
            primary: true
            enabled: !tokens.busy
            onClicked: tokens.submit()
        }
    ]
}
