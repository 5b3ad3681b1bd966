import QtQuick
import Orvel.Theme

// Stands where the project chips will be while the projects load, the height of one row of chips.
Rectangle {
    objectName: "task-project-selector-loading"
    implicitHeight: 32
    implicitWidth: 160
    radius: 16
    color: Theme.palette.fillSubtle
}
