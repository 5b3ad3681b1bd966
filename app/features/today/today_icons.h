#pragma once

#include "app/core/theme/icon_set.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

// The icons only this feature's screens use: Today's banners, snoozing and the context pack's rows. The
// descriptor lists them, so the font test checks them with the rest.
//
//   X(semantic name, code point)   // the font's glyph name
#define ORVEL_TODAY_ICONS(X)                                                                                 \
    X(expandLess, 0xe5ce)   /* expand_less */                                                                \
    X(snooze, 0xe046)       /* snooze */                                                                     \
    X(carryForward, 0xe889) /* history */                                                                    \
    X(contextPack, 0xe53b)  /* layers */                                                                     \
    X(pullRequest, 0xe252)  /* merge_type */

// In this module's QML: `TodayIcons.name`, in the font `Icons.family`.
class TodayIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    ORVEL_TODAY_ICONS(ORVEL_ICON_PROPERTY)
public:
    explicit TodayIcons(QObject* parent = nullptr) : QObject(parent) {}

    static std::vector<IconEntry> entries() { return {ORVEL_TODAY_ICONS(ORVEL_ICON_ENTRY)}; }
};

} // namespace orvel
