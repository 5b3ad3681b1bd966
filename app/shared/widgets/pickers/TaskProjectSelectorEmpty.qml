import QtQuick
import QtQuick.Controls
import Orvel.Theme

// What the project selector shows when there is no project to choose.
Label {
    objectName: "task-project-selector-empty"
    text: "No active projects"
    font.pixelSize: Theme.textSize.body
    color: Theme.palette.textMuted
    topPadding: 6
    bottomPadding: 6
}
