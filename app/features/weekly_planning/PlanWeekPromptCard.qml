import QtQuick
import QtQuick.Layouts

// The invitation to plan the week, on Today. Nothing to show yet.
Item {
    objectName: "plan-week-prompt-card"
    visible: false
    Layout.fillWidth: true
}
