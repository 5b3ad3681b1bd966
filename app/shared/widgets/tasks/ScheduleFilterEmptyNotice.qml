import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
// The line a schedule shows when its filters hide everything; nothing while no filter is set. The
// calling view decides when everything is hidden.
Rectangle {
    id: notice

    objectName: "schedule-filter-empty-notice"
    visible: filtersState.hasFilters
    implicitHeight: message.implicitHeight + 18
    color: Theme.palette.warmSoft

    ScheduleFiltersState {
        id: filtersState
    }

    Label {
        id: message
        x: 22
        width: parent.width - 44
        anchors.verticalCenter: parent.verticalCenter
        text: "No items match the selected filters"
        font: Theme.uiFont(Theme.textSize.body, 600)
        color: Theme.palette.textFaint
        elide: Text.ElideRight
        Accessible.role: Accessible.AlertMessage
        Accessible.name: message.text
    }
}
