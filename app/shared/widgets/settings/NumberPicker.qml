import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
// A drop-down of whole-number options (an OptionListModel: value and label), drawn in the mono style on
// the theme's surface.
ComboBox {
    id: picker

    // The selected value; the options' labels show it.
    property int value
    signal chosen(int value)

    textRole: "label"
    valueRole: "value"
    currentIndex: model ? model.values.indexOf(value) : -1
    onActivated: index => {
        const chosenValue = valueAt(index)
        if (chosenValue !== undefined && chosenValue !== null) picker.chosen(chosenValue)
    }
    implicitHeight: 36
    font: Theme.monoFont(Theme.textSize.caption, 700)
    leftPadding: 10
    rightPadding: 30

    contentItem: Label {
        text: picker.displayText
        textFormat: Text.PlainText
        font: picker.font
        color: Theme.palette.textPrimary
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        leftPadding: 0
    }

    indicator: IconLabel {
        x: picker.width - width - 9
        anchors.verticalCenter: parent.verticalCenter
        glyph: Icons.expandMore
        size: 17
        color: Theme.palette.textMuted
    }

    background: Rectangle {
        radius: 10
        color: Theme.palette.surface
        border.width: picker.activeFocus ? 1.4 : 1
        border.color: picker.activeFocus ? Theme.accent : Theme.palette.border
    }

    delegate: ItemDelegate {
        required property int index
        required property string label

        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: picker.highlightedIndex === index
        contentItem: Label {
            text: label
            textFormat: Text.PlainText
            font: Theme.monoFont(Theme.textSize.caption, 700)
            color: Theme.palette.textPrimary
            elide: Text.ElideRight
        }
    }

    popup: Popup {
        y: picker.height + 4
        width: picker.width
        implicitHeight: Math.min(contentItem.implicitHeight + 8, 320)
        padding: 4

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: picker.delegateModel
            currentIndex: picker.highlightedIndex
            ScrollIndicator.vertical: ScrollIndicator {}
        }

        background: Rectangle {
            radius: 12
            color: Theme.palette.surface
            border.width: Theme.hairline
            border.color: Theme.palette.border

            BoxShadows {
                radius: 12
                layers: [Theme.palette.raisedShadow]
            }
        }
    }
}
