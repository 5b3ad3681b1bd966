import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.CalendarSync

// The Calendars pane: the connected Google accounts, each opening to its calendars with the mirror and
// optional-attendance switches, and the buttons to connect an account and sync by hand. Every control
// waits while this section or a sync started elsewhere is at work; outcomes are snack bars.
ColumnLayout {
    id: section

    property SnackBarMessenger messenger: null
    // Outlined action text and the connect icon: fixed inks, lifted in dark so they stay readable.
    readonly property color actionInk: Theme.palette.accentTextStrong
    readonly property color selectedInk: Theme.palette.accentText

    spacing: 0

    CalendarAccountsSectionModel {
        id: accounts
        messenger: section.messenger
    }

    SettingsGroup {
        title: "Accounts"

        Label {
            objectName: "calendar-accounts-empty"
            visible: !accounts.hasAccounts
            width: parent.width
            padding: 14
            text: "No accounts connected."
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.body
            color: Theme.palette.textMuted
        }

        Repeater {
            model: accounts.accounts

            ColumnLayout {
                id: block

                width: parent ? parent.width : 0

                required property int index
                required property string accountId
                required property string email
                required property string title
                required property string subtitle
                required property bool expanded
                required property var calendars

                spacing: 0

                Rectangle {
                    visible: block.index > 0
                    color: Theme.palette.hairline
                    Layout.fillWidth: true
                    Layout.preferredHeight: Theme.hairline
                }

                // The header opens and closes the block.
                ItemDelegate {
                    id: header

                    objectName: "calendar-account-" + block.accountId
                    Layout.fillWidth: true
                    leftPadding: 8
                    rightPadding: 10
                    topPadding: 10
                    bottomPadding: block.expanded ? 0 : 10
                    hoverEnabled: true
                    Accessible.name: block.title
                    onClicked: accounts.toggleExpanded(block.accountId)

                    background: Rectangle {
                        color: header.hovered ? Theme.palette.fillSubtle : "transparent"
                    }

                    contentItem: RowLayout {
                        spacing: 8

                        IconLabel {
                            glyph: Icons.chevronRight
                            size: 18
                            color: Theme.palette.textSecondary
                            rotation: block.expanded ? 90 : 0

                            Behavior on rotation {
                                NumberAnimation {
                                    duration: 150
                                }
                            }
                        }

                        Rectangle {
                            implicitWidth: 26
                            implicitHeight: 26
                            radius: 8
                            color: Theme.palette.fillSubtle
                            border.width: 0.5
                            border.color: Theme.palette.border

                            IconLabel {
                                anchors.centerIn: parent
                                glyph: Icons.calendar
                                size: 15
                                color: section.selectedInk
                            }
                        }

                        ColumnLayout {
                            spacing: 1
                            Layout.fillWidth: true

                            Label {
                                objectName: "calendar-account-title-" + block.accountId
                                text: block.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.textSize.body
                                font.weight: Font.DemiBold
                                color: Theme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Label {
                                objectName: "calendar-account-subtitle-" + block.accountId
                                visible: text.length > 0
                                text: block.subtitle
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.textSize.label
                                color: Theme.palette.textMuted
                                Layout.fillWidth: true
                            }
                        }

                        HeaderButton {
                            objectName: "calendar-account-refresh-" + block.accountId
                            glyph: Icons.refresh
                            tip: "Refresh calendars"
                            busy: accounts.busy
                            onClicked: accounts.refreshAccount(block.accountId)
                        }
                        HeaderButton {
                            objectName: "calendar-account-reconnect-" + block.accountId
                            glyph: CalendarSyncIcons.reconnect
                            tip: "Reconnect to grant new permissions"
                            busy: accounts.busy
                            onClicked: accounts.reconnectAccount(block.accountId)
                        }
                        HeaderButton {
                            objectName: "calendar-account-disconnect-" + block.accountId
                            glyph: CalendarSyncIcons.disconnect
                            tip: "Disconnect"
                            busy: accounts.busy
                            onClicked: accounts.disconnectAccount(block.accountId)
                        }
                    }
                }

                ColumnLayout {
                    visible: block.expanded
                    spacing: 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 8 + 35
                    Layout.rightMargin: 10
                    Layout.topMargin: 6
                    Layout.bottomMargin: 10

                    Label {
                        objectName: "calendar-none-" + block.accountId
                        visible: block.calendars.length === 0
                        text: "No calendars loaded."
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.label
                        color: Theme.palette.textMuted
                    }

                    Repeater {
                        model: block.calendars

                        ColumnLayout {
                            id: row

                            required property var modelData

                            spacing: 0
                            Layout.fillWidth: true
                            Layout.topMargin: 2
                            Layout.bottomMargin: 2

                            RowLayout {
                                spacing: 4

                                CheckBox {
                                    id: enabledBox

                                    objectName: "calendar-enabled-" + row.modelData.id
                                    checked: row.modelData.enabled
                                    enabled: !accounts.busy
                                    padding: 0
                                    implicitWidth: 28
                                    Material.accent: Theme.accentInk
                                    Accessible.name: row.modelData.name
                                    onToggled: {
                                        accounts.setCalendarEnabled(row.modelData.id, checked)
                                        // The stored value shows until the write lands, and stays when the user thinks better.
                                        checked = Qt.binding(() => row.modelData.enabled)
                                    }
                                }
                                Label {
                                    text: row.modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.textSize.caption
                                    color: Theme.palette.textPrimary
                                    Layout.fillWidth: true
                                }
                            }

                            RowLayout {
                                spacing: 6
                                Layout.leftMargin: 35

                                // A switch the size of the box Material's scaled-down one would fill.
                                Switch {
                                    id: optionalSwitch

                                    objectName: "calendar-optional-" + row.modelData.id
                                    padding: 0
                                    implicitWidth: 32
                                    implicitHeight: 18
                                    checked: row.modelData.optionalAttendance
                                    enabled: !accounts.busy
                                    Accessible.name: "Treat meetings as optional for Orvel attendance"
                                    onToggled: {
                                        accounts.setOptionalAttendance(row.modelData.id, checked)
                                        checked = Qt.binding(() => row.modelData.optionalAttendance)
                                    }

                                    contentItem: Item {}
                                    indicator: Rectangle {
                                        implicitWidth: 32
                                        implicitHeight: 18
                                        radius: 9
                                        color: optionalSwitch.checked ? Theme.accentInk : Theme.palette.fillStrong
                                        opacity: optionalSwitch.enabled ? 1 : 0.45

                                        Rectangle {
                                            x: optionalSwitch.checked ? parent.width - width - 2 : 2
                                            y: 2
                                            width: 14
                                            height: 14
                                            radius: 7
                                            color: Theme.onAccent
                                        }
                                    }
                                }
                                Label {
                                    text: "Treat meetings as optional for Orvel attendance"
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.textSize.label
                                    color: Theme.palette.textSecondary
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    RowLayout {
        spacing: 8
        Layout.bottomMargin: 18

        ActionButton {
            objectName: "calendar-connect"
            text: "Connect Google account"
            glyph: CalendarSyncIcons.connectAccount
            ink: section.actionInk
            glyphColor: section.selectedInk
            busy: accounts.busy
            onClicked: accounts.connectAccount()
        }

        ActionButton {
            objectName: "calendar-sync"
            text: "Sync calendars"
            glyph: Icons.sync
            ink: section.actionInk
            busy: accounts.busy
            onClicked: accounts.syncCalendars()
        }

        BusyIndicator {
            objectName: "calendar-accounts-working"
            visible: accounts.working
            running: visible
            padding: 0
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
        }
    }

    // The outlined buttons under the accounts.
    component ActionButton: AbstractButton {
        id: action

        property string glyph
        property color ink
        property color glyphColor: ink
        property bool busy: false

        enabled: !busy
        opacity: enabled ? 1 : 0.45
        hoverEnabled: true
        leftPadding: 12
        rightPadding: 12
        topPadding: 9
        bottomPadding: 9
        Accessible.role: Accessible.Button
        Accessible.name: text

        background: Rectangle {
            radius: 11
            color: action.down ? Theme.palette.fill : (action.hovered ? Theme.palette.fillSubtle : "transparent")
            border.width: action.visualFocus ? 2 : 1
            border.color: action.visualFocus ? Theme.accent : Theme.palette.border
        }

        contentItem: RowLayout {
            spacing: 6

            IconLabel {
                glyph: action.glyph
                size: 16
                color: action.glyphColor
            }
            Label {
                text: action.text
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.body
                font.weight: Font.Bold
                color: action.ink
            }
        }
    }

    // A compact icon button of an account's header.
    component HeaderButton: ToolButton {
        id: headerButton

        property string glyph
        property string tip
        property bool busy: false

        enabled: !busy
        padding: 0
        implicitWidth: 28
        implicitHeight: 28
        ToolTip.visible: hovered
        ToolTip.delay: 400
        ToolTip.text: tip
        Accessible.name: tip

        contentItem: IconLabel {
            glyph: headerButton.glyph
            size: 16
            color: Theme.palette.textSecondary
            opacity: headerButton.enabled ? 1 : 0.45
        }
    }
}
