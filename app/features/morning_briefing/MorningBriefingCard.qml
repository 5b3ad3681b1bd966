import QtQuick
import QtQuick.Layouts

// The morning briefing on Today. Nothing to show yet.
Item {
    objectName: "morning-briefing-card"
    visible: false
    Layout.fillWidth: true
}
