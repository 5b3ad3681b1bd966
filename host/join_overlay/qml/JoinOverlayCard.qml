import QtQuick
import OrvelHost.JoinOverlay

// One meeting: its title, start and answer, its project, an error from the library, and Join, Skip and
// the record switch.
Item {
    id: card

    required property string key
    required property string title
    required property string startLabel
    required property string rsvpLabel
    required property string projectName
    required property color projectColor
    required property bool hasLink
    required property string joinLabel
    required property bool isPrimary
    required property bool isRecording
    required property bool hasError
    required property string errorMessage
    required property joinOverlayPalette colors
    required property bool showRecordSwitch

    signal joinClicked
    signal skipClicked
    signal recordToggled(bool on)

    objectName: "join-overlay-card-" + key
    implicitHeight: content.implicitHeight + 48

    // A soft shadow 8 lower: rings that widen outwards, so their overlap fades towards the edge.
    Repeater {
        model: 6

        Rectangle {
            required property int index
            readonly property real spread: 5 * (index + 1)

            x: -spread / 2
            y: 8 - spread / 2
            width: card.width + spread
            height: card.height + spread
            radius: 18 + spread / 2
            color: card.colors.cardShadow
            opacity: 0.12
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 18
        color: card.colors.cardTint
        border.width: 1
        border.color: card.colors.cardBorder
    }

    // The sheen: from the top down to clear halfway.
    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        radius: 17
        gradient: Gradient {
            GradientStop { position: 0; color: card.colors.cardSheen }
            GradientStop { position: 0.5; color: "transparent" }
        }
    }

    Column {
        id: content

        x: 24
        y: 24
        width: card.width - 48
        spacing: 12

        Text {
            objectName: "join-overlay-title-" + card.key
            width: parent.width
            text: card.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: card.colors.title
        }

        Row {
            spacing: 10

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                Text {
                    objectName: "join-overlay-meta-" + card.key
                    text: card.startLabel
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: card.colors.subtitle
                }
                Text {
                    visible: card.rsvpLabel !== ""
                    text: "·"
                    font.pixelSize: 14
                    color: card.colors.subtitle
                    opacity: 0.6
                }
                Text {
                    objectName: "join-overlay-rsvp-" + card.key
                    visible: card.rsvpLabel !== ""
                    text: card.rsvpLabel
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: card.colors.subtitle
                }
            }

            Rectangle {
                objectName: "join-overlay-chip-" + card.key
                anchors.verticalCenter: parent.verticalCenter
                visible: card.projectName !== ""
                width: chip.implicitWidth + 20
                height: chip.implicitHeight + 8
                radius: 8
                color: card.colors.chipBackground

                Row {
                    id: chip

                    anchors.centerIn: parent
                    spacing: 6

                    Rectangle {
                        objectName: "join-overlay-dot-" + card.key
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8
                        height: 8
                        radius: 4
                        color: card.projectColor
                    }
                    Text {
                        text: card.projectName
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: card.colors.chipText
                    }
                }
            }
        }

        Text {
            objectName: "join-overlay-error-" + card.key
            visible: card.hasError
            width: parent.width
            text: card.errorMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            font.weight: Font.Medium
            color: card.colors.errorText
        }

        Item {
            width: parent.width
            height: Math.max(actions.height, recordSwitch.visible ? recordSwitch.height : 0)

            Row {
                id: actions

                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                PlainButton {
                    objectName: "join-overlay-join-" + card.key
                    visible: card.hasLink
                    text: card.joinLabel
                    textColor: "white"
                    fontWeight: Font.DemiBold
                    fill: card.colors.joinBackground
                    fillOpacity: card.isPrimary ? 1 : 0.82
                    horizontalPadding: 20
                    verticalPadding: 11
                    onClicked: card.joinClicked()
                }
                PlainButton {
                    objectName: "join-overlay-skip-" + card.key
                    text: "Skip"
                    textColor: card.colors.skipText
                    fontWeight: Font.Medium
                    fill: card.colors.skipBackground
                    horizontalPadding: 18
                    verticalPadding: 11
                    onClicked: card.skipClicked()
                }
            }

            RecordSwitch {
                id: recordSwitch

                objectName: "join-overlay-record-" + card.key
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: card.showRecordSwitch
                checked: card.isRecording
                colors: card.colors
                onToggled: on => card.recordToggled(on)
            }
        }
    }
}
