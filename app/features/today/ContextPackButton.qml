import QtQuick
// Opens the running task's context pack; empty until the context pack arrives.
Item {
    objectName: "context-pack-button"
}
