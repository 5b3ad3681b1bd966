#pragma once

#include "app/core/theme/icon_set.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

// The icons only the morning briefing card uses: its sections and its rows' actions. The descriptor
// lists them, so the font test checks them with the rest.
//
//   X(semantic name, code point)   // the font's glyph name
#define ORVEL_MORNING_BRIEFING_ICONS(X)                                                                      \
    X(carriedOver, 0xe889)  /* history */                                                                    \
    X(plannedToday, 0xe8df) /* today */                                                                      \
    X(deadline, 0xe85f)     /* assignment_late */                                                            \
    X(followUp, 0xe15e)     /* reply */                                                                      \
    X(skipDay, 0xe044)      /* skip_next */                                                                  \
    X(doToday, 0xe614)      /* event_available */                                                            \
    X(toTomorrow, 0xe15a)   /* redo */                                                                       \
    X(pushLater, 0xe046)    /* snooze */                                                                     \
    X(stopWaiting, 0xe426)  /* timer_off */                                                                  \
    X(markDone, 0xe876)     /* done */

// In this module's QML: `BriefingIcons.name`, in the font `Icons.family`.
class BriefingIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    ORVEL_MORNING_BRIEFING_ICONS(ORVEL_ICON_PROPERTY)
public:
    explicit BriefingIcons(QObject* parent = nullptr) : QObject(parent) {}

    static std::vector<IconEntry> entries() { return {ORVEL_MORNING_BRIEFING_ICONS(ORVEL_ICON_ENTRY)}; }
};

} // namespace orvel
