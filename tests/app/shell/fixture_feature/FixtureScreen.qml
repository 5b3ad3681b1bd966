import QtQuick

Item {
    objectName: "fixture-screen"
}
