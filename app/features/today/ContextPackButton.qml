import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Today
// The "Context" pill of the running timer's task and its flyout: notes, the project's last meeting,
// links and recent work, each a tap away. Nothing at all is drawn while no timer runs.
Item {
    id: button

    // Where "Couldn't open the link" is said; the flyout says it itself when none is given.
    property SnackBarMessenger messenger: null
    readonly property alias model: panel
    readonly property Item anchorItem: findAnchor()

    objectName: "context-pack-button"
    visible: panel.shown
    implicitWidth: panel.shown ? pill.implicitWidth : 0
    implicitHeight: panel.shown ? pill.implicitHeight : 0

    function findAnchor() {
        for (let item = button.parent; item; item = item.parent)
            if (item.isContextPackAnchor === true)
                return item
        return null
    }

    ContextPackPanelModel {
        id: panel
        messenger: button.messenger ? button.messenger : flyoutMessenger
        onOpenChanged: open ? flyout.open() : flyout.close()
    }

    SnackBarMessenger {
        id: flyoutMessenger
    }

    Rectangle {
        id: pill

        objectName: "context-pack-pill"
        visible: panel.shown
        implicitWidth: pillRow.implicitWidth + 16
        implicitHeight: pillRow.implicitHeight + 6
        width: implicitWidth
        height: implicitHeight
        // Narrow rows shrink the pill; it never grows past its own size.
        scale: button.width > 0 && button.width < implicitWidth ? button.width / implicitWidth : 1
        transformOrigin: Item.Left
        radius: height / 2
        color: panel.open ? Theme.palette.accentSoft : Theme.palette.fillSubtle
        border.width: 0.5
        border.color: panel.open ? Theme.palette.accentSoft : Theme.palette.border

        RowLayout {
            id: pillRow
            x: 8
            y: 3
            spacing: 0

            IconLabel {
                glyph: TodayIcons.contextPack
                size: 13
                color: Theme.palette.textSecondary
            }
            Label {
                Layout.leftMargin: 4
                text: "Context"
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.caption, 600)
                color: Theme.palette.textSecondary
            }
            Label {
                objectName: "context-pack-count"
                visible: panel.count > 0
                Layout.leftMargin: 5
                text: panel.count
                textFormat: Text.PlainText
                font: Theme.monoFont(Theme.textSize.label, 700)
                color: Theme.palette.textMuted
            }
        }

        MouseArea {
            id: pillArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: panel.toggle()
        }

        // Its own tooltip, so the text follows the flyout while it shows.
        ToolTip {
            objectName: "context-pack-tooltip"
            visible: pillArea.containsMouse
            delay: 400
            text: panel.tooltip
        }
        Accessible.role: Accessible.Button
        Accessible.name: panel.tooltip
    }

    // Parented to the pill, so a press on the pill is inside and only the pill's tap toggles.
    Popup {
        id: flyout

        objectName: "context-pack-flyout"
        parent: pill
        width: 320
        height: Math.min(content.implicitHeight, maxHeight)
        readonly property real maxHeight: Math.max(120, (Overlay.overlay ? Overlay.overlay.height : 600) - 80)
        padding: 0
        modal: false
        focus: true
        closePolicy: Popup.CloseOnPressOutsideParent

        onAboutToShow: place()
        onWidthChanged: if (visible) place()
        onHeightChanged: if (visible) place()
        // As soon as it starts to close (a press outside), so a quick tap on the pill opens it again.
        onAboutToHide: panel.close()

        // Beside the anchor's top-left corner when there is one, else centred over the window.
        function place() {
            const overlay = Overlay.overlay
            let target
            if (button.anchorItem)
                target = button.anchorItem.mapToItem(overlay, -8 - width, 10)
            else
                target = Qt.point((overlay.width - width) / 2, (overlay.height - height) / 2)
            const local = pill.mapFromItem(overlay, target.x, target.y)
            x = local.x
            y = local.y
        }

        Connections {
            target: Overlay.overlay
            function onWidthChanged() { if (flyout.visible) flyout.place() }
            function onHeightChanged() { if (flyout.visible) flyout.place() }
        }

        background: Rectangle {
            radius: 12
            color: Theme.palette.surface
            border.width: 0.5
            border.color: Theme.palette.border

            BoxShadows {
                radius: 12
                layers: [Theme.palette.raisedShadow]
            }

            SnackBarHost {
                messenger: flyoutMessenger
            }
        }

        contentItem: Flickable {
            id: scroller

            objectName: "context-pack-scroller"
            clip: true
            focus: true
            contentWidth: width
            contentHeight: content.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Escape) {
                    panel.close()
                    event.accepted = true
                }
            }

            ContextPackContent {
                id: content
                width: scroller.width
                panel: panel
            }
        }
    }
}
