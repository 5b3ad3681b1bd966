import QtQuick
import Orvel.Router
import Orvel.Widgets

Item { property string module: "Orvel.Widgets" }
