import QtQuick
import Orvel.Theme
// The schedule's filters, between the toolbar and the calendar.
Rectangle {
    implicitHeight: 0
    color: Theme.palette.surface
}
