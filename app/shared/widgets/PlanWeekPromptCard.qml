import QtQuick

// The invitation to plan the week. Nothing to show yet.
Item {
    objectName: "plan-week-prompt-card"
    visible: false
}
