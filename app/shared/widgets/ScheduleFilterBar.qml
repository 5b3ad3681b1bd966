import QtQuick

// The schedule filters' bar. Empty for now: the filters keep their defaults.
Item {
    objectName: "schedule-filter-bar"
    visible: false
}
