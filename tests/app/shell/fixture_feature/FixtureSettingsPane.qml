import QtQuick

Item {
    objectName: "fixture-settings-pane"
    implicitHeight: 40
}
