import QtQuick
import OrvelStateTest

// A view bound to provider-backed properties, as a screen would be.
Item {
    property alias count: model.count
    readonly property string shown: model.label + " (" + model.count + ")"

    function clicked() { model.increment() }

    CounterViewModel { id: model }
}
