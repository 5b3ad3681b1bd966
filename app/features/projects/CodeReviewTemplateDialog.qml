import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Projects

// "Code review": a task to review a pull request, with an optional Jira ticket and reference link. Closes
// with the new task, or none when closed. Every rule lives in CodeReviewTemplateDialogModel.
Popup {
    id: dialog

    property var result

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    width: Math.min(480, (parent ? parent.width : 480) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : 760) - 48)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    closePolicy: Popup.CloseOnEscape
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.foreground: Theme.palette.textPrimary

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
        // Focus scopes down to the first field, so typing goes there as the dialog opens.
        focus: true
        active: dialog.visible
        sourceComponent: ColumnLayout {
            spacing: 0

            CodeReviewTemplateDialogModel {
                id: review

                onFinished: task => {
                    dialog.result = task
                    dialog.close()
                }
            }

            // Header: title and close.
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 22
                Layout.rightMargin: 14
                Layout.topMargin: 16
                Layout.bottomMargin: 6
                spacing: 8

                Label {
                    objectName: "code-review-title"
                    Layout.fillWidth: true
                    text: "Code review"
                    font.pixelSize: Theme.textSize.sheetTitle
                    font.weight: Font.ExtraBold
                    color: Theme.palette.textPrimary
                }

                AbstractButton {
                    objectName: "code-review-close"
                    implicitWidth: 28
                    implicitHeight: 28
                    hoverEnabled: true
                    enabled: !review.saving
                    ToolTip.visible: hovered
                    ToolTip.delay: 400
                    ToolTip.text: "Close"
                    Accessible.name: "Close"
                    onClicked: dialog.close()
                    background: Rectangle {
                        radius: 8
                        color: Theme.palette.fill
                    }
                    contentItem: IconLabel {
                        glyph: Icons.close
                        size: 16
                        color: Theme.palette.textSecondary
                    }
                }
            }

            ScrollView {
                id: scroller

                focus: true
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitHeight: body.implicitHeight + 24
                contentWidth: availableWidth
                clip: true

                ColumnLayout {
                    id: body

                    x: 22
                    y: 8
                    width: scroller.availableWidth - 44
                    spacing: 8

                    FieldLabel {
                        text: "Project"
                    }

                    TaskProjectSelectorLoading {
                        visible: review.projectsStatus === TaskCreationProjectsModel.Loading
                    }
                    TaskProjectSelectorError {
                        visible: review.projectsStatus === TaskCreationProjectsModel.Error
                    }
                    TaskProjectSelector {
                        visible: review.projectsStatus === TaskCreationProjectsModel.Ready
                        Layout.fillWidth: true
                        projects: review.projects
                        selectedId: review.selectedProjectId
                        onChanged: projectId => review.selectProject(projectId)
                    }

                    FieldLabel {
                        text: "Review target URL"
                        Layout.topMargin: 8
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6

                        TextField {
                            objectName: "code-review-target-field"
                            Layout.fillWidth: true
                            placeholderText: "https://github.com/owner/repo/pull/123"
                            text: review.reviewTarget
                            focus: true
                            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhUrlCharactersOnly
                            onTextEdited: review.reviewTarget = text
                        }

                        ToolButton {
                            objectName: "code-review-resolve-github"
                            implicitWidth: 40
                            implicitHeight: 40
                            enabled: review.canResolve
                            ToolTip.visible: hovered
                            ToolTip.delay: 400
                            ToolTip.text: "Resolve pull request"
                            Accessible.name: "Resolve pull request"
                            onClicked: review.resolveTypedPullRequest()
                            contentItem: Item {
                                IconLabel {
                                    anchors.centerIn: parent
                                    visible: !review.loading
                                    glyph: Icons.search
                                    size: 18
                                    color: review.canResolve ? Theme.accent : Theme.palette.textMuted
                                }
                                BusyIndicator {
                                    anchors.centerIn: parent
                                    visible: review.loading
                                    running: visible
                                    implicitWidth: 18
                                    implicitHeight: 18
                                    padding: 0
                                }
                            }
                        }
                    }

                    // The GitHub lookup: its line, the hosts to connect, the resolved pull request and the
                    // open ones; it takes no space when there is nothing to say.
                    Rectangle {
                        objectName: "code-review-lookup"
                        visible: review.lookupVisible
                        Layout.fillWidth: true
                        implicitHeight: lookup.implicitHeight + 24
                        radius: 12
                        color: Theme.palette.fillSubtle
                        border.width: Theme.hairline
                        border.color: Theme.palette.border

                        ColumnLayout {
                            id: lookup

                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 8

                            Label {
                                visible: review.loading
                                text: "Looking up GitHub pull requests..."
                                font.pixelSize: Theme.textSize.body
                                color: Theme.palette.textSecondary
                            }

                            Label {
                                objectName: "code-review-lookup-message"
                                visible: review.lookupMessage !== ""
                                Layout.fillWidth: true
                                text: review.lookupMessage
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                font.pixelSize: Theme.textSize.body
                                color: Theme.palette.textSecondary
                            }

                            Repeater {
                                model: review.missingHosts

                                RowLayout {
                                    required property string modelData

                                    Layout.fillWidth: true
                                    spacing: 8

                                    IconLabel {
                                        glyph: Icons.lock
                                        size: 16
                                        color: Theme.palette.textMuted
                                    }
                                    Label {
                                        Layout.fillWidth: true
                                        text: modelData
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font: Theme.monoFont(Theme.textSize.body, 500)
                                        color: Theme.palette.textPrimary
                                    }
                                    ActionButton {
                                        objectName: "code-review-connect-" + modelData
                                        implicitHeight: 32
                                        text: "Connect"
                                        primary: true
                                        onClicked: review.connectHost(modelData)
                                    }
                                }
                            }

                            // The resolved pull request.
                            ColumnLayout {
                                objectName: "code-review-resolved"
                                visible: review.resolvedPullRequest !== undefined && review.resolvedPullRequest !== null
                                Layout.fillWidth: true
                                spacing: 2

                                Label {
                                    text: review.resolvedPullRequest ? review.resolvedPullRequest.externalId : ""
                                    textFormat: Text.PlainText
                                    font: Theme.monoFont(Theme.textSize.caption, 700)
                                    color: Theme.dark ? Theme.accentInkDark : Theme.accentInk
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: review.resolvedPullRequest ? review.resolvedPullRequest.title : ""
                                    textFormat: Text.PlainText
                                    wrapMode: Text.WordWrap
                                    font.pixelSize: Theme.textSize.bodyLarge
                                    font.weight: Font.DemiBold
                                    color: Theme.palette.textPrimary
                                }
                            }

                            Repeater {
                                model: review.pullRequestGroups

                                ColumnLayout {
                                    id: group

                                    required property var modelData

                                    Layout.fillWidth: true
                                    spacing: 2

                                    Label {
                                        text: group.modelData.header
                                        textFormat: Text.PlainText
                                        font.pixelSize: Theme.textSize.caption
                                        font.weight: Font.DemiBold
                                        color: Theme.palette.textSecondary
                                        Layout.topMargin: 4
                                    }

                                    Repeater {
                                        model: group.modelData.options

                                        AbstractButton {
                                            id: option

                                            required property var modelData

                                            objectName: "github-pr-option-" + modelData.externalId
                                            Layout.fillWidth: true
                                            implicitHeight: 34
                                            hoverEnabled: true
                                            enabled: !review.saving
                                            Accessible.name: modelData.label
                                            onClicked: review.choosePullRequest(modelData.externalId)
                                            background: Rectangle {
                                                radius: 8
                                                color: option.modelData.resolved ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.14)
                                                                                 : (option.hovered ? Theme.palette.fill : "transparent")
                                            }
                                            contentItem: RowLayout {
                                                spacing: 8

                                                IconLabel {
                                                    Layout.leftMargin: 8
                                                    glyph: option.modelData.resolved ? Icons.checkCircle : Icons.sourceControl
                                                    size: 16
                                                    color: option.modelData.resolved ? Theme.accent : Theme.palette.textMuted
                                                }
                                                Label {
                                                    Layout.fillWidth: true
                                                    Layout.rightMargin: 8
                                                    text: option.modelData.label
                                                    textFormat: Text.PlainText
                                                    elide: Text.ElideRight
                                                    font.pixelSize: Theme.textSize.body
                                                    color: Theme.palette.textPrimary
                                                }
                                            }
                                        }
                                    }
                                }
                            }

                            Label {
                                objectName: "code-review-more-pull-requests"
                                visible: review.morePullRequests
                                text: ">100 open pull requests — showing the first 100"
                                font.pixelSize: Theme.textSize.caption
                                color: Theme.palette.textMuted
                            }
                        }
                    }

                    FieldLabel {
                        text: "Title"
                        Layout.topMargin: 8
                    }
                    TextField {
                        objectName: "code-review-title-field"
                        Layout.fillWidth: true
                        placeholderText: "Code review"
                        text: review.title
                        onTextEdited: review.title = text
                    }

                    FieldLabel {
                        text: "Jira ticket"
                        Layout.topMargin: 8
                    }
                    TextField {
                        objectName: "code-review-jira-field"
                        Layout.fillWidth: true
                        placeholderText: "ORV-456 or Jira link"
                        text: review.jiraText
                        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                        onTextEdited: review.jiraText = text
                    }

                    FieldLabel {
                        text: "Reference URL"
                        Layout.topMargin: 8
                    }
                    TextField {
                        objectName: "code-review-reference-field"
                        Layout.fillWidth: true
                        placeholderText: "Repository or context link"
                        text: review.referenceText
                        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhUrlCharactersOnly
                        onTextEdited: review.referenceText = text
                    }

                    Label {
                        objectName: "code-review-error"
                        visible: review.error !== ""
                        Layout.fillWidth: true
                        text: review.error
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.pixelSize: Theme.textSize.body
                        color: Theme.error
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 22
                Layout.rightMargin: 22
                Layout.topMargin: 6
                Layout.bottomMargin: 18

                ActionButton {
                    objectName: "code-review-create"
                    Layout.fillWidth: true
                    primary: true
                    text: review.saving ? "Creating..." : "Create task"
                    enabled: review.canCreate
                    onClicked: review.submit()
                }
            }
        }
    }

    // A caption above a field.
    component FieldLabel: Label {
        textFormat: Text.PlainText
        font.pixelSize: Theme.textSize.caption
        font.weight: Font.DemiBold
        color: Theme.palette.textSecondary
    }
}
