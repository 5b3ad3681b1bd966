import QtQuick
import QtQuick.Controls
import Orvel.Theme

// Shown when the schedule filters hide every task and every event.
Label {
    objectName: "schedule-filter-empty-notice"
    text: "The filters hide everything for this day."
    wrapMode: Text.Wrap
    font.family: Theme.fontFamily
    font.pixelSize: 13
    color: Theme.palette.textMuted
}
