import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Projects

// One project's page, for now its id.
Item {
    ProjectDetailModel {
        id: detail
    }

    Label {
        objectName: "project-detail-text"
        anchors.centerIn: parent
        text: "Project: " + detail.projectId
        textFormat: Text.PlainText
        font: Theme.bodyLarge
        color: Theme.palette.textPrimary
    }
}
