#pragma once

#include "app/core/theme/icon_set.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

// The icons only the calendar accounts section uses. The descriptor lists them, so the font test checks
// them with the rest.
//
//   X(semantic name, code point)   // the font's glyph name
#define ORVEL_CALENDAR_SYNC_ICONS(X)                                                                         \
    X(connectAccount, 0xe178) /* add_link */                                                                 \
    X(reconnect, 0xe0da)      /* vpn_key */                                                                  \
    X(disconnect, 0xe16f)     /* link_off */

// In this module's QML: `CalendarSyncIcons.name`, in the font `Icons.family`.
class CalendarSyncIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    ORVEL_CALENDAR_SYNC_ICONS(ORVEL_ICON_PROPERTY)
public:
    explicit CalendarSyncIcons(QObject* parent = nullptr) : QObject(parent) {}

    static std::vector<IconEntry> entries() { return {ORVEL_CALENDAR_SYNC_ICONS(ORVEL_ICON_ENTRY)}; }
};

} // namespace orvel
