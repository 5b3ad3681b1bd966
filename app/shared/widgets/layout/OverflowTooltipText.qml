import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
// One line of text cut with an ellipsis; only when it is cut does hovering show the full text.
Label {
    id: label
    textFormat: Text.PlainText

    elide: Text.ElideRight
    maximumLineCount: 1
    wrapMode: Text.NoWrap
    font.family: Theme.fontFamily
    color: Theme.palette.textPrimary

    HoverHandler {
        id: hover
    }

    ToolTip.visible: label.truncated && hover.hovered
    ToolTip.delay: 400
    ToolTip.text: label.text
}
