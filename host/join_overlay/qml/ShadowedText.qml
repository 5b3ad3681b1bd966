import QtQuick

// Text over a copy of itself one pixel lower in the shadow colour, which keeps it legible on the glow.
Text {
    id: label

    property color shadowColor: "transparent"

    Text {
        z: -1
        y: 1
        width: label.width
        text: label.text
        font: label.font
        color: label.shadowColor
        // Unblurred, a full-strength copy reads as a double line.
        opacity: 0.6
        horizontalAlignment: label.horizontalAlignment
        wrapMode: label.wrapMode
        elide: label.elide
    }
}
