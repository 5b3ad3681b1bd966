import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// A section's title with its one action at the far end, on a shared baseline.
//
//   SectionHeader { title: "Reading"; actionLabel: "See all"; onAction: router.go("/read") }
Item {
    id: header

    property string title
    property string actionLabel
    signal action()

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 4

    RowLayout {
        id: row
        width: header.width
        spacing: 8

        Label {
            id: titleLabel
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBaseline
            text: header.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.headlineSmall
            color: Theme.palette.textPrimary
            Accessible.role: Accessible.Heading
        }

        Label {
            objectName: "section-header-action"
            Layout.alignment: Qt.AlignBaseline
            text: header.actionLabel
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.bodyLarge
            font.weight: 600
            color: Theme.accent
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: header.action()

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }

            TapHandler {
                onTapped: header.action()
            }
        }
    }
}
