import QtQuick
import Orvel.Widgets

// Today's planned work against the room left in the day, with its summary beside the bar. Being
// today's, the bar also keeps the capacities current from minute to minute.
DayCapacityBar {
    showLabel: true
    barHeight: 5
    capacity: today.capacity

    TodayCapacityModel {
        id: today
    }
}
