import QtQuick
// The month calendar of the Tasks tab.
ScheduleStandIn {
    title: "Month"
}
