import QtQuick

// The activity block of the General pane; its settings come with activity sampling.
Item {
    implicitHeight: 0
}
