import QtQuick
import QtQuick.Controls
import Orvel.Theme

// A caption above a section of the task editor, in capitals.
Label {
    textFormat: Text.PlainText
    font.pixelSize: Theme.textSize.label
    font.weight: Font.DemiBold
    font.capitalization: Font.AllUppercase
    font.letterSpacing: 0.6
    color: Theme.palette.textSecondary
}
