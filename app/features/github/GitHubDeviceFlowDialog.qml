import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Github

// The device flow under way: the code to type at GitHub, copied to the clipboard, and the address to
// type it at. Closes with {login} once GitHub confirms, with none when cancelled. A tap outside does not
// close it.
GitHubDialog {
    id: dialog

    // The running sign-in (GitHubDeviceFlowSession).
    property QtObject session: null

    title: "Connect GitHub"
    closePolicy: Popup.CloseOnEscape

    GitHubDeviceFlowDialogModel {
        id: flow

        session: dialog.session
        onFinished: outcome => {
            dialog.result = outcome
            dialog.close()
        }
    }

    Label {
        text: "Enter this code in GitHub to finish connecting Orvel."
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.bodyLarge
        color: Theme.palette.textSecondary
        Layout.fillWidth: true
    }

    RowLayout {
        spacing: 6
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8

        TextEdit {
            objectName: "github-device-code"
            text: flow.userCode
            readOnly: true
            selectByMouse: true
            font: Theme.monoFont(Theme.textSize.code, 700)
            color: Theme.palette.textPrimary
            selectionColor: Theme.palette.accentSoft
            selectedTextColor: Theme.palette.textPrimary
            horizontalAlignment: TextEdit.AlignHCenter
        }

        ToolButton {
            objectName: "github-copy-code"
            implicitWidth: 36
            implicitHeight: 36
            ToolTip.visible: hovered
            ToolTip.delay: 400
            ToolTip.text: "Copy code"
            Accessible.name: "Copy code"
            onClicked: flow.copyCode()
            contentItem: IconLabel {
                glyph: Icons.copy
                size: 18
                color: Theme.palette.textSecondary
            }
        }
    }

    Label {
        objectName: "github-copied"
        text: "Copied to clipboard"
        opacity: flow.copied ? 1 : 0
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.caption
        color: Theme.success
        Layout.alignment: Qt.AlignHCenter
    }

    TextEdit {
        objectName: "github-verification-uri"
        text: flow.verificationUri
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.body
        color: Theme.palette.textSecondary
        selectionColor: Theme.palette.accentSoft
        selectedTextColor: Theme.palette.textPrimary
        horizontalAlignment: TextEdit.AlignHCenter
        Layout.fillWidth: true
    }

    Label {
        objectName: "github-device-error"
        visible: flow.error !== ""
        text: flow.error
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textSize.body
        color: Theme.error
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
    }

    actions: [
        GitHubDialogButton {
            objectName: "github-device-cancel"
            text: "Cancel"
            onClicked: flow.cancel()
        },
        GitHubDialogButton {
            objectName: "github-open"
            text: "Open GitHub"
            primary: true
            onClicked: flow.openGitHub()
        }
    ]
}
