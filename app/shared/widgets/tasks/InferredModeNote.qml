import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// The caption under the quick-capture palette's mode switch while the mode was picked from the text.
RowLayout {
    objectName: "quick-capture-mode-inferred"
    spacing: 6
    Layout.topMargin: 6

    IconLabel {
        glyph: Icons.aiAssist
        size: 14
        color: Theme.palette.textMuted
    }

    Label {
        objectName: "quick-capture-mode-inferred-text"
        text: "Mode picked from what you typed"
        textFormat: Text.PlainText
        font: Theme.uiFont(Theme.textSize.caption, 500)
        color: Theme.palette.textMuted
    }
}
