import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Notes

// An image in the note body, at most 360 high, with a delete control that asks first. A tap on the image
// opens it zoomed; a file that is missing or does not decode shows "Image unavailable".
Item {
    id: view

    property NoteEditorController controller
    property int offset: -1
    property var embedData

    readonly property NoteImageBlockModel image: NoteImageBlockModel {
        controller: view.controller
        offset: view.offset
        embedData: view.embedData
    }
    readonly property bool showsImage: image.available && !picture.failed
    // Read through `available`, so the size follows the file.
    readonly property size shown: image.available ? image.displaySize(width) : Qt.size(0, 0)

    implicitHeight: (showsImage ? shown.height : placeholder.implicitHeight) + 12

    Rectangle {
        id: placeholder

        objectName: "note-image-placeholder"
        visible: !view.showsImage
        y: 6
        implicitWidth: placeholderRow.implicitWidth + 28
        implicitHeight: placeholderRow.implicitHeight + 24
        width: Math.min(implicitWidth, view.width)
        height: implicitHeight
        radius: 10
        color: Theme.palette.fillSubtle
        border.width: 0.5
        border.color: Theme.palette.border

        Row {
            id: placeholderRow

            x: 14
            y: 12
            spacing: 8

            IconLabel {
                glyph: NotesIcons.brokenImage
                size: 18
                color: Theme.palette.textMuted
                anchors.verticalCenter: parent.verticalCenter
            }

            Label {
                objectName: "note-image-unavailable"
                text: "Image unavailable"
                font: Theme.uiFont(Theme.textSize.body, 500)
                color: Theme.palette.textMuted
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    Item {
        id: frame

        objectName: "note-image"
        visible: view.showsImage
        y: 6
        width: view.shown.width
        height: view.shown.height

        NoteRoundedImage {
            id: picture

            anchors.fill: parent
            source: view.image.source
            radius: 10
        }

        MouseArea {
            id: imageArea

            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onContainsMouseChanged: view.image.hovered = containsMouse || deleteControl.hovered
            onClicked: view.image.zoom()
        }

        AbstractButton {
            id: deleteControl

            objectName: "note-image-delete"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 8
            opacity: view.image.controlShown ? 1 : 0
            enabled: opacity > 0 || activeFocus
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            leftPadding: view.image.confirming ? 10 : 4
            rightPadding: 4
            topPadding: 4
            bottomPadding: 4
            Accessible.role: Accessible.Button
            Accessible.name: view.image.controlLabel

            Behavior on opacity {
                NumberAnimation {
                    duration: 120
                    easing.type: Easing.Linear
                }
            }

            onHoveredChanged: view.image.hovered = hovered || imageArea.containsMouse
            onActiveFocusChanged: view.image.controlFocused = activeFocus
            onClicked: view.image.pressDelete()
            Keys.onEscapePressed: view.image.cancelDelete()
            Keys.onReturnPressed: view.image.pressDelete()
            Keys.onEnterPressed: view.image.pressDelete()
            Keys.onSpacePressed: view.image.pressDelete()

            Connections {
                target: view.image

                function onFocusControlRequested() {
                    Qt.callLater(() => {
                        if (view.image.confirming)
                            deleteControl.forceActiveFocus()
                    })
                }
            }

            background: Rectangle {
                radius: height / 2
                color: view.image.confirming ? Theme.error : Theme.mediaChip

                Behavior on color {
                    ColorAnimation {
                        duration: 120
                    }
                }

                BoxShadows {
                    radius: parent.radius
                    layers: [{
                            "color": Theme.mediaShadow,
                            "offsetX": 0,
                            "offsetY": 1,
                            "blur": 3
                        }]
                }
            }

            contentItem: Row {
                spacing: 6

                Label {
                    objectName: "note-image-delete-confirm"
                    visible: view.image.confirming
                    text: "Delete?"
                    font: Theme.uiFont(Theme.textSize.body, 700)
                    color: Theme.onAccent
                    anchors.verticalCenter: parent.verticalCenter
                }

                IconLabel {
                    glyph: Icons.close
                    size: 16
                    color: Theme.onAccent
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
