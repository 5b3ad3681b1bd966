import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// The filter strip over the week and month grids: Items, Projects, Calendars, Dates and Status menus,
// the "Declined" chip and, while anything is filtered, "Clear". Menus that do not fit move into "More".
Rectangle {
    id: bar

    readonly property alias model: barModel
    // Read once per change and shared by every control: each read converts the whole list for QML.
    readonly property var specs: barModel.specs

    objectName: "schedule-filter-bar"
    implicitHeight: 48
    color: Theme.palette.surface

    ScheduleFilterBarModel {
        id: barModel
        availableWidth: Math.max(0, bar.width - 44)
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 0.5
        color: Theme.palette.hairline
    }

    // The rows of one menu; a tap toggles and leaves the menu open.
    component MenuRows: Column {
        id: rows
        property string key
        property var entries: []
        width: Math.max(implicitWidth, 200)

        Repeater {
            model: rows.entries

            Loader {
                id: entryLoader
                required property var modelData
                width: rows.width
                sourceComponent: modelData.divider ? dividerRow : menuRow

                Component {
                    id: dividerRow
                    Item {
                        implicitWidth: 1
                        implicitHeight: 8
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            height: 0.5
                            color: Theme.palette.hairline
                        }
                    }
                }

                Component {
                    id: menuRow
                    ItemDelegate {
                        id: rowItem
                        readonly property var entry: entryLoader.modelData
                        objectName: "filter-row-" + rows.key + "-" + (entry.hasValue ? entry.value : "empty")
                        implicitWidth: rowContent.implicitWidth + 32
                        leftPadding: 16
                        rightPadding: 16
                        topPadding: 9
                        bottomPadding: 9
                        enabled: entry.enabled && entry.hasValue
                        contentItem: Row {
                            id: rowContent
                            spacing: rowItem.entry.groupHeader ? 14 : 12
                            Item {
                                width: 24
                                height: 24
                                anchors.verticalCenter: parent.verticalCenter
                                IconLabel {
                                    objectName: rowItem.entry.groupHeader ? "group-state-" + rowItem.entry.groupState
                                                                          : ""
                                    anchors.centerIn: parent
                                    size: 20
                                    color: Theme.palette.textPrimary
                                    glyph: rowItem.entry.groupHeader
                                           ? (rowItem.entry.groupState === "all" ? Icons.check
                                              : rowItem.entry.groupState === "partial" ? Icons.groupPartial : "")
                                           : (rowItem.entry.selected ? Icons.check : "")
                                }
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: rowItem.entry.label
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily
                                font.pixelSize: rowItem.entry.groupHeader ? Theme.textSize.subtitle : Theme.textSize.bodyLarge
                                font.weight: rowItem.entry.groupHeader ? 800 : 500
                                font.letterSpacing: rowItem.entry.groupHeader ? 0.8 : 0
                                color: rowItem.entry.enabled ? Theme.palette.textPrimary : Theme.palette.textFaint
                            }
                        }
                        onClicked: barModel.toggle(rows.key, entry.value)
                    }
                }
            }
        }
    }

    component MenuPopup: Popup {
        padding: 0
        topPadding: 8
        bottomPadding: 8
        onOpened: barModel.menuOpened()
        onClosed: barModel.menuClosed()
        background: Rectangle {
            radius: 12
            color: Theme.palette.surface
            border.width: 0.5
            border.color: Theme.palette.border
            layer.enabled: true
        }
    }

    // A filter's or More's button: accent tint while active.
    component Pill: AbstractButton {
        id: pill
        property string glyph
        property string label
        property bool active: false
        property string tip
        hoverEnabled: true
        implicitHeight: 34
        leftPadding: 10
        rightPadding: 10
        ToolTip.visible: hovered && tip.length > 0
        ToolTip.delay: 400
        ToolTip.text: tip
        Accessible.name: label
        background: Rectangle {
            radius: 10
            color: pill.active ? Theme.palette.accentSoft : Theme.palette.surface
            border.width: 1
            border.color: pill.active ? Theme.palette.accentBorder : Theme.palette.border
        }
        contentItem: Row {
            spacing: 0
            readonly property color tone: pill.active ? Theme.palette.accentTextStrong : Theme.palette.textMuted
            IconLabel {
                anchors.verticalCenter: parent.verticalCenter
                glyph: pill.glyph
                size: 15
                color: parent.tone
            }
            Item { width: 6; height: 1 }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: pill.label
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.body, 700)
                color: parent.tone
            }
            Item { width: 4; height: 1 }
            IconLabel {
                anchors.verticalCenter: parent.verticalCenter
                glyph: Icons.dropDown
                size: 15
                color: parent.tone
            }
        }
    }

    Flickable {
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 22
        anchors.topMargin: 7
        anchors.bottomMargin: 7
        contentWidth: controls.implicitWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: controls
            height: 34
            spacing: 8

            Repeater {
                // Fixed delegates, so an open menu survives the relabelling its own toggles cause.
                model: bar.specs.length

                Pill {
                    id: filterPill
                    required property int index
                    readonly property var modelData: bar.specs[index]
                    visible: index < barModel.visibleCount
                    objectName: modelData.key
                    glyph: Icons.glyph(modelData.icon)
                    label: modelData.label
                    active: modelData.active
                    tip: "Filter by " + modelData.title
                    onClicked: menu.opened ? menu.close() : menu.open()

                    MenuPopup {
                        id: menu
                        y: filterPill.height
                        // A menu's rows exist while it is open only.
                        Loader {
                            active: menu.visible
                            sourceComponent: MenuRows {
                                key: filterPill.modelData.key
                                entries: filterPill.modelData.entries
                            }
                        }
                    }
                }
            }

            Pill {
                id: morePill
                objectName: "schedule-more-filters"
                visible: barModel.visibleCount < bar.specs.length
                glyph: Icons.moreFilters
                label: "More"
                active: barModel.moreActive
                tip: "More filters"
                onClicked: moreMenu.opened ? moreMenu.close() : moreMenu.open()

                MenuPopup {
                    id: moreMenu
                    objectName: "schedule-more-menu"
                    y: morePill.height

                    Loader {
                        active: moreMenu.visible
                        sourceComponent: Column {
                            width: Math.max(implicitWidth, 200)
                            Repeater {
                                model: bar.specs.length

                                ItemDelegate {
                                    id: held
                                    required property int index
                                    readonly property var modelData: bar.specs[index]
                                    visible: index >= barModel.visibleCount
                                    height: visible ? implicitHeight : 0
                                    objectName: "more-" + modelData.key
                                    width: parent.width
                                    leftPadding: 16
                                    rightPadding: 16
                                    contentItem: Row {
                                        spacing: 12
                                        IconLabel {
                                            anchors.verticalCenter: parent.verticalCenter
                                            glyph: Icons.glyph(held.modelData.icon)
                                            size: 18
                                            color: Theme.palette.textMuted
                                        }
                                        Label {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: held.modelData.label
                                            textFormat: Text.PlainText
                                            font: Theme.uiFont(Theme.textSize.bodyLarge, 500)
                                            color: Theme.palette.textPrimary
                                        }
                                        IconLabel {
                                            anchors.verticalCenter: parent.verticalCenter
                                            glyph: Icons.chevronRight
                                            size: 16
                                            color: Theme.palette.textMuted
                                        }
                                    }
                                    onClicked: submenu.opened ? submenu.close() : submenu.open()

                                    MenuPopup {
                                        id: submenu
                                        x: held.width
                                        Loader {
                                            active: submenu.visible
                                            sourceComponent: MenuRows {
                                                key: held.modelData.key
                                                entries: held.modelData.entries
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            AbstractButton {
                id: declined
                objectName: "schedule-declined-filter"
                checkable: true
                checked: barModel.includeDeclined
                height: 34
                leftPadding: 12
                rightPadding: 12
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.delay: 400
                ToolTip.text: "Include declined events"
                Accessible.name: "Declined"
                background: Rectangle {
                    radius: 10
                    color: declined.checked ? Theme.palette.accentSoft : Theme.palette.surface
                    border.width: 1
                    border.color: declined.checked ? Theme.palette.accentBorder : Theme.palette.border
                }
                contentItem: Row {
                    spacing: 6
                    IconLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: declined.checked ? Icons.check : Icons.declinedFilter
                        size: 15
                        color: declined.checked ? Theme.palette.accentTextStrong : Theme.palette.textMuted
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Declined"
                        font: Theme.uiFont(Theme.textSize.body, 700)
                        color: declined.checked ? Theme.palette.accentTextStrong : Theme.palette.textMuted
                    }
                }
                onToggled: barModel.setIncludeDeclined(checked)
            }

            AbstractButton {
                id: clearButton
                objectName: "schedule-clear-filters"
                visible: barModel.hasFilters
                height: 34
                leftPadding: 10
                rightPadding: 10
                Accessible.name: "Clear"
                background: Rectangle {
                    radius: 10
                    color: clearButton.down ? Theme.palette.fillSubtle : "transparent"
                }
                contentItem: Row {
                    spacing: 6
                    IconLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: Icons.clearFilters
                        size: 15
                        color: Theme.palette.accentTextStrong
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Clear"
                        font: Theme.uiFont(Theme.textSize.body, 700)
                        color: Theme.palette.accentTextStrong
                    }
                }
                onClicked: barModel.clear()
            }
        }
    }
}
