import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets

// A drop-down of a dialog's form over a list of {label, glyph} entries (glyph optional), each label cut
// with an ellipsis; `hint` shows while nothing is chosen.
//
//   DialogComboBox { model: [{label: "Hiring", glyph: Icons.projectsSelected}]; hint: "Choose one"; onActivated: ... }
ComboBox {
    id: box

    property string hint

    textRole: "label"
    displayText: currentIndex < 0 ? hint : currentText
    implicitHeight: 40
    leftPadding: 12
    rightPadding: 34
    font: Theme.uiFont(Theme.textSize.bodyLarge, 500)
    opacity: enabled ? 1 : 0.6

    contentItem: Label {
        text: box.displayText
        textFormat: Text.PlainText
        font: box.font
        color: box.currentIndex < 0 ? Theme.palette.textMuted : Theme.palette.textPrimary
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    indicator: IconLabel {
        x: box.width - width - 10
        anchors.verticalCenter: parent.verticalCenter
        glyph: Icons.expandMore
        size: 18
        color: Theme.palette.textSecondary
    }

    background: Rectangle {
        radius: 10
        color: box.hovered ? Theme.palette.fill : Theme.palette.fillSubtle
        border.width: box.activeFocus ? 1.4 : 1
        border.color: box.activeFocus ? Theme.accent : Theme.palette.border
    }

    delegate: ItemDelegate {
        id: entry

        required property int index
        required property var modelData

        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: box.highlightedIndex === index
        background: Rectangle {
            radius: 8
            color: entry.highlighted || entry.hovered ? Theme.palette.fill : "transparent"
        }
        contentItem: Row {
            spacing: 8

            IconLabel {
                anchors.verticalCenter: parent.verticalCenter
                visible: glyph !== ""
                glyph: entry.modelData.glyph ? entry.modelData.glyph : ""
                size: 16
                color: Theme.palette.textSecondary
            }

            Label {
                anchors.verticalCenter: parent.verticalCenter
                width: entry.availableWidth - (entry.modelData.glyph ? 24 : 0)
                text: entry.modelData.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.uiFont(Theme.textSize.bodyLarge, 500)
                color: Theme.palette.textPrimary
            }
        }
    }

    popup: Popup {
        y: box.height + 4
        width: box.width
        implicitHeight: Math.min(contentItem.implicitHeight + 8, 280)
        padding: 4

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: box.delegateModel
            currentIndex: box.highlightedIndex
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
