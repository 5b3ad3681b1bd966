import QtQuick

// A text button without chrome, on a rounded fill when given one.
Item {
    id: button

    property alias text: label.text
    property color textColor: "white"
    property color shadowColor: "transparent"
    property int fontWeight: Font.Medium
    property color fill: "transparent"
    property real fillOpacity: 1
    property real horizontalPadding: 0
    property real verticalPadding: 0

    signal clicked

    implicitWidth: label.implicitWidth + 2 * horizontalPadding
    implicitHeight: label.implicitHeight + 2 * verticalPadding
    opacity: tap.pressed ? 0.7 : 1

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: button.fill
        opacity: button.fillOpacity
    }

    ShadowedText {
        id: label

        anchors.centerIn: parent
        font.pixelSize: 15
        font.weight: button.fontWeight
        color: button.textColor
        shadowColor: button.shadowColor
    }

    TapHandler {
        id: tap

        onTapped: button.clicked()
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
