import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// A sidebar pill: glyph, label and a keyboard hint on a translucent box (search and quick capture).
AbstractButton {
    id: pill

    property string glyph
    property string label
    property string hint
    property string tooltip

    leftPadding: 9
    rightPadding: 9
    topPadding: 7
    bottomPadding: 7
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.name: tooltip || label
    ToolTip.visible: tooltip !== "" && hovered
    ToolTip.delay: 400
    ToolTip.text: tooltip

    background: Rectangle {
        readonly property color surface: Theme.palette.surface
        radius: 8
        color: Qt.rgba(surface.r, surface.g, surface.b, pill.hovered ? 0.95 : 0.7)
        border.width: Theme.hairline
        border.color: Theme.palette.hairline
    }

    contentItem: RowLayout {
        spacing: 0

        IconLabel {
            glyph: pill.glyph
            size: 14
            color: Theme.palette.textMuted
        }

        Label {
            Layout.leftMargin: 7
            Layout.fillWidth: true
            text: pill.label
            textFormat: Text.PlainText
            font: Theme.uiFont(Theme.textSize.body, 500)
            color: Theme.palette.textMuted
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        Label {
            Layout.leftMargin: 7
            text: pill.hint
            textFormat: Text.PlainText
            font: Theme.monoFont(Theme.textSize.label, 600, -0.3)
            color: Theme.palette.textFaint
        }
    }
}
