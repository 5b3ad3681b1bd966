import QtQuick

// A further engine view: the capture panel. It stays empty until a capture request arrives.
Item {
    anchors.fill: parent
}
