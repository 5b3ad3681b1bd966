import QtQuick
import Orvel.Theme

// Stands where the project chips would be when the projects could not be read: the same quiet placeholder
// as while loading, so the form does not jump; the task can still be saved without a project.
Rectangle {
    objectName: "task-project-selector-error"
    implicitHeight: 32
    implicitWidth: 160
    radius: 16
    color: Theme.palette.fillSubtle
}
