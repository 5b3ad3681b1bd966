import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Today
// How much of today's list is done: a bar that fills towards the new share whenever it changes, and the
// count.
RowLayout {
    id: pill

    property int done: 0
    property int total: 0
    readonly property real fraction: TodayWidgets.progressFraction(done, total)
    property real shownFraction: 0

    objectName: "progress-pill"
    spacing: 10

    // From wherever the bar stands, so a change moves it on rather than starting again from empty. The
    // target is set here: a binding on it may not have caught up when the change arrives.
    function grow() {
        growth.stop()
        growth.to = fraction
        growth.start()
    }

    onFractionChanged: grow()
    Component.onCompleted: grow()

    NumberAnimation {
        id: growth
        target: pill
        property: "shownFraction"
        duration: 380
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.2, 0, 0, 1, 1, 1]
    }

    Rectangle {
        objectName: "progress-track"
        Layout.fillWidth: true
        Layout.preferredWidth: 120
        implicitHeight: 7
        radius: 99
        color: Theme.palette.fill

        Rectangle {
            objectName: "progress-bar"
            width: parent.width * pill.shownFraction
            height: parent.height
            radius: 99
            color: Theme.success
        }
    }

    Label {
        objectName: "progress-text"
        text: TodayWidgets.progressText(pill.done, pill.total)
        textFormat: Text.PlainText
        font: Theme.monoFont(Theme.textSize.caption, 700)
        color: Theme.palette.textSecondary
    }
}
