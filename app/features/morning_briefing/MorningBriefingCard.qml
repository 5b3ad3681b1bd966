import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.MorningBriefing
// The morning briefing at the top of Today: the day's meetings, left-over and planned tasks, deadlines,
// follow-ups and agent work, with "Accept plan" and "Skip for today". Built only while it shows; every
// text and rule is MorningBriefingCardModel's. Narrow, the row actions become icons with tooltips.
Item {
    id: card

    property alias messenger: briefing.messenger
    readonly property alias viewModel: briefing
    readonly property bool compact: width < 620

    objectName: "morning-briefing-card"
    Layout.fillWidth: true
    visible: briefing.shown
    // From the model, not from `visible`: that reads false while a parent is hidden, and Today's wide
    // layout hides the cards' scroller until they have height, so the card would never get any.
    implicitHeight: briefing.shown && body.item ? body.item.implicitHeight : 0

    MorningBriefingCardModel {
        id: briefing
    }

    // A long briefing (thousands of tasks carried over) builds only the rows near what its scroller
    // shows: a scroller's height above and below it. The others stand in at their height and are built
    // as they come near. Without a scroller every row is built; until the card is in a window, none.
    readonly property var placedIn: Window.window
    property Flickable scroller: null
    // The card's own span that counts as seen, or null while unknown; set whole, so no row is built on
    // half of it.
    property var seen: null

    function sees(top, height) {
        return seen !== null && (seen.all || (top + height >= seen.top && top <= seen.bottom))
    }
    function findScroller() {
        for (let item = parent; item; item = item.parent) {
            if (item instanceof Flickable)
                return item
        }
        return null
    }
    function updateSeen() {
        if (placedIn === null) {
            seen = null
        } else if (scroller === null) {
            seen = { "all": true }
        } else {
            const at = card.mapFromItem(scroller, 0, 0)
            seen = { "all": false, "top": at.y - scroller.height, "bottom": at.y + 2 * scroller.height }
        }
    }

    function place() {
        scroller = placedIn === null ? null : findScroller()
        updateSeen()
    }

    onPlacedInChanged: place()
    onYChanged: updateSeen()
    Component.onCompleted: place()

    Connections {
        target: card.scroller

        function onContentYChanged() {
            card.updateSeen()
        }
        function onHeightChanged() {
            card.updateSeen()
        }
        function onContentHeightChanged() {
            card.updateSeen()
        }
    }

    // Section and action icons by the model's keys.
    readonly property var sectionGlyphs: ({
            "meetings": Icons.videoCall,
            "carriedOver": BriefingIcons.carriedOver,
            "planned": BriefingIcons.plannedToday,
            "deadlines": BriefingIcons.deadline,
            "followUps": BriefingIcons.followUp,
            "agentWork": Icons.agent
        })
    readonly property var actionGlyphs: ({
            "today": BriefingIcons.doToday,
            "tomorrow": BriefingIcons.toTomorrow,
            "backlog": Icons.inbox,
            "push-follow-up": BriefingIcons.pushLater,
            "stop-waiting": BriefingIcons.stopWaiting,
            "done": BriefingIcons.markDone
        })

    component RowAction: AbstractButton {
        id: button

        property var spec: ({ "key": "", "kind": "", "label": "" })
        property bool iconOnly: false
        property string glyph

        objectName: spec.key
        implicitHeight: 28
        implicitWidth: iconOnly ? 28 : Math.max(28, implicitContentWidth + leftPadding + rightPadding)
        leftPadding: iconOnly ? 0 : 9
        rightPadding: iconOnly ? 0 : 9
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: spec.label
        ToolTip.visible: iconOnly && hovered
        ToolTip.delay: 400
        ToolTip.text: spec.label

        background: Rectangle {
            radius: 7
            color: button.down ? Theme.palette.fill : (button.hovered ? Theme.palette.fillSubtle : "transparent")
            border.width: button.visualFocus ? 2 : (button.iconOnly ? 0 : Theme.hairline)
            border.color: button.visualFocus ? Theme.accent : Theme.palette.border
        }

        contentItem: Item {
            implicitWidth: button.iconOnly ? glyph.implicitWidth : caption.implicitWidth
            implicitHeight: 20

            IconLabel {
                id: glyph
                anchors.centerIn: parent
                visible: button.iconOnly
                glyph: button.glyph
                size: 17
                color: Theme.palette.textSecondary
            }

            Label {
                id: caption
                anchors.centerIn: parent
                visible: !button.iconOnly
                text: button.spec.label
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.caption, 600)
                color: Theme.palette.textSecondary
            }
        }
    }

    Loader {
        id: body

        width: card.width
        active: briefing.shown

        sourceComponent: Rectangle {
            id: panel

            objectName: "morning-briefing-panel"
            implicitHeight: column.implicitHeight + 28
            radius: 12
            color: Theme.palette.surface
            border.width: Theme.hairline
            border.color: Theme.palette.border

            ColumnLayout {
                id: column

                x: 14
                y: 14
                width: parent.width - 28
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    IconLabel {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 2
                        glyph: Icons.today
                        size: 20
                        color: Theme.warning
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1

                        Label {
                            objectName: "morning-briefing-title"
                            Layout.fillWidth: true
                            text: briefing.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.uiFont(Theme.textSize.subtitle, 700)
                            color: Theme.palette.textPrimary
                        }

                        Label {
                            objectName: "morning-briefing-day"
                            Layout.fillWidth: true
                            text: briefing.dayTitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.uiFont(Theme.textSize.body, 500)
                            color: Theme.palette.textSecondary
                        }
                    }

                    DialogButton {
                        objectName: "morning-briefing-accept"
                        Layout.alignment: Qt.AlignVCenter
                        filled: true
                        text: briefing.acceptLabel
                        onClicked: briefing.accept()
                    }

                    ToolButton {
                        objectName: "morning-briefing-skip"
                        Layout.alignment: Qt.AlignVCenter
                        implicitWidth: 36
                        implicitHeight: 36
                        padding: 0
                        ToolTip.visible: hovered
                        ToolTip.delay: 400
                        ToolTip.text: briefing.skipLabel
                        Accessible.name: briefing.skipLabel
                        onClicked: briefing.skip()
                        contentItem: IconLabel {
                            glyph: BriefingIcons.skipDay
                            size: 20
                            color: Theme.palette.textSecondary
                        }
                    }
                }

                TodayCapacityBar {
                    objectName: "morning-briefing-capacity"
                    Layout.fillWidth: true
                }

                Repeater {
                    model: briefing.sections

                    ColumnLayout {
                        id: section

                        required property var modelData

                        objectName: "briefing-section-" + modelData.key
                        Layout.fillWidth: true
                        spacing: panel.rowSpacing

                        RowLayout {
                            Layout.fillWidth: true
                            Layout.bottomMargin: 2
                            spacing: 6

                            IconLabel {
                                glyph: card.sectionGlyphs[section.modelData.key] || Icons.more
                                size: 15
                                color: section.modelData.key === "deadlines" ? Theme.warning : Theme.palette.textMuted
                            }

                            Label {
                                objectName: "briefing-section-title"
                                Layout.fillWidth: true
                                text: section.modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Theme.uiFont(Theme.textSize.caption, 700)
                                color: Theme.palette.textMuted
                            }
                        }

                        Repeater {
                            model: section.modelData.blocks

                            // A block of rows far from what the scroller shows stands in at its height,
                            // empty.
                            Item {
                                id: slot

                                required property var modelData
                                required property int index

                                // Measured on rows of the same kinds, so it is what the built rows take.
                                readonly property real standIn: panel.blockHeightFor(section.modelData.index, modelData)

                                Layout.fillWidth: true
                                implicitHeight: shown.item ? shown.item.implicitHeight : standIn

                                Loader {
                                    id: shown

                                    width: slot.width
                                    // Until the section lays its blocks out they all sit at 0: only the first
                                    // one is where it will stay.
                                    active: (slot.index === 0 || slot.y > 0)
                                            && card.sees(column.y + section.y + slot.y, slot.standIn)
                                    sourceComponent: Column {
                                        spacing: panel.rowSpacing

                                        Repeater {
                                            model: briefing.rows(section.modelData.index, slot.modelData.first,
                                                                 slot.modelData.count)
                                            delegate: briefingRow
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                SuggestedTodayBand {
                    Layout.fillWidth: true
                    leftMargin: 0
                    rightMargin: 0
                    bottomMargin: 0
                    messenger: briefing.messenger
                }
            }

            readonly property real rowSpacing: 4
            // Row heights by kind (what decides them: subtitle, colour bar, actions, warning), each measured
            // once on a hidden row of that kind, so the blocks that stand in take exactly the room the real
            // rows would.
            property var rowHeights: ({})

            function blockHeightFor(sectionIndex, block) {
                let height = rowSpacing * (block.count - 1)
                for (let i = 0; i < block.count; ++i) {
                    const kind = block.kinds[i]
                    if (rowHeights[kind] === undefined) {
                        const data = briefing.rows(sectionIndex, block.first + i, 1)[0]
                        const probe = briefingRow.createObject(probeShelf, { "modelData": data })
                        rowHeights[kind] = probe ? probe.implicitHeight : 0
                        if (probe)
                            probe.destroy()
                    }
                    height += rowHeights[kind]
                }
                return height
            }

            Item {
                id: probeShelf
                visible: false
            }

            Component {
                id: briefingRow

                Rectangle {
                    id: row

                    required property var modelData

                    objectName: "briefing-row-" + modelData.id
                    width: parent ? parent.width : 0
                    implicitHeight: line.implicitHeight + 12
                    radius: 8
                    color: modelData.warning ? Theme.palette.warmSoft : Theme.palette.fillSubtle
                    border.width: modelData.warning ? Theme.hairline : 0
                    border.color: Theme.palette.warmBorder

                    RowLayout {
                        id: line

                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 6
                        anchors.topMargin: 6
                        anchors.bottomMargin: 6
                        spacing: 8

                        Rectangle {
                            objectName: "briefing-row-color"
                            visible: row.modelData.hasColor
                            Layout.alignment: Qt.AlignVCenter
                            implicitWidth: 4
                            implicitHeight: 26
                            radius: 2
                            color: row.modelData.color
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 1

                            Label {
                                objectName: "briefing-row-title"
                                Layout.fillWidth: true
                                text: row.modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: Theme.uiFont(Theme.textSize.body, 600)
                                color: Theme.palette.textPrimary
                            }

                            RowLayout {
                                visible: row.modelData.subtitle.length > 0
                                Layout.fillWidth: true
                                spacing: 4

                                IconLabel {
                                    visible: row.modelData.warning
                                    glyph: Icons.warning
                                    size: 13
                                    color: Theme.warning
                                }

                                Label {
                                    objectName: "briefing-row-subtitle"
                                    Layout.fillWidth: true
                                    text: row.modelData.subtitle
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font: Theme.uiFont(Theme.textSize.caption, 500)
                                    color: row.modelData.warning ? Theme.palette.textPrimary : Theme.palette.textSecondary
                                }
                            }
                        }

                        Repeater {
                            model: row.modelData.actions

                            RowAction {
                                id: rowAction

                                required property var modelData

                                spec: modelData
                                iconOnly: card.compact
                                glyph: card.actionGlyphs[modelData.kind] || Icons.more
                                Layout.alignment: Qt.AlignVCenter
                                onClicked: {
                                    if (modelData.menu)
                                        followUpMenu.openFor(rowAction, modelData.menu)
                                    else
                                        briefing.act(modelData.key)
                                }
                            }
                        }
                    }
                }
            }

            // "Push follow-up": "Tomorrow" or "Next week", below the row's button.
            AppMenu {
                id: followUpMenu

                property var choices: []

                function openFor(anchor, menuChoices) {
                    choices = menuChoices
                    // Placed in the panel, not in the row: the row goes away once its task moves.
                    const corner = anchor.mapToItem(panel, anchor.width, anchor.height)
                    x = corner.x - implicitWidth
                    y = corner.y + 4
                    open()
                }

                objectName: "briefing-push-follow-up-menu"
                font.family: Theme.fontFamily

                AppMenuItem {
                    objectName: followUpMenu.choices.length > 0 ? followUpMenu.choices[0].key : ""
                    text: followUpMenu.choices.length > 0 ? followUpMenu.choices[0].label : ""
                    onTriggered: briefing.act(followUpMenu.choices[0].key)
                }
                AppMenuItem {
                    objectName: followUpMenu.choices.length > 1 ? followUpMenu.choices[1].key : ""
                    text: followUpMenu.choices.length > 1 ? followUpMenu.choices[1].label : ""
                    onTriggered: briefing.act(followUpMenu.choices[1].key)
                }
            }
        }
    }
}
