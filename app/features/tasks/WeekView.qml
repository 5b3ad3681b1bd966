import QtQuick
// The week calendar of the Tasks tab.
ScheduleStandIn {
    title: "Week"
}
