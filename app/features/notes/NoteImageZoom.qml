import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets

// One image over the whole window, fitted with 40 of space around it, to pan and pinch-zoom. A tap
// anywhere, Escape or "Close" closes it.
Popup {
    id: zoom

    property url source
    property var result

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    background: null

    Overlay.modal: Rectangle {
        objectName: "note-image-zoom-barrier"
        color: Theme.mediaScrim
        Accessible.role: Accessible.Dialog
        Accessible.name: "Zoomed image"
    }

    contentItem: Item {
        objectName: "note-image-zoom"
        focus: true
        Keys.onEscapePressed: zoom.close()

        TapHandler {
            onTapped: zoom.close()
        }

        Item {
            id: stage

            anchors.fill: parent
            anchors.margins: 40

            Image {
                id: picture

                objectName: "note-image-zoom-picture"
                anchors.centerIn: parent
                width: parent.width
                height: parent.height
                source: zoom.source
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                smooth: true
                mipmap: true
            }

            PinchHandler {
                target: picture
            }

            DragHandler {
                target: picture
            }
        }

        AbstractButton {
            id: closeButton

            objectName: "note-image-zoom-close"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 12
            implicitWidth: 40
            implicitHeight: 40
            Accessible.role: Accessible.Button
            Accessible.name: "Close"
            onClicked: zoom.close()

            background: Rectangle {
                radius: width / 2
                color: closeButton.down ? Theme.mediaButtonDown : Theme.mediaButton
            }

            contentItem: IconLabel {
                glyph: Icons.close
                size: 22
                color: Theme.onAccent
            }
        }
    }
}
