#pragma once

#include "app/core/theme/icon_set.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

// The icons only the planner uses: its steps and its rows' actions. The descriptor lists them, so the
// font test checks them with the rest.
//
//   X(semantic name, code point)   // the font's glyph name
#define ORVEL_PLAN_WEEK_ICONS(X)                                                                             \
    X(lastWeek, 0xe889)   /* history */                                                                      \
    X(carryOver, 0xe01f)  /* fast_forward */                                                                 \
    X(capacity, 0xe9e4)   /* speed */                                                                        \
    X(backlog, 0xe156)    /* inbox */                                                                        \
    X(intention, 0xe0f0)  /* lightbulb */                                                                    \
    X(reschedule, 0xe878) /* event */                                                                        \
    X(deleteTask, 0xe872) /* delete */                                                                       \
    X(draft, 0xe873)      /* description */

// In this module's QML: `PlanWeekIcons.name`, in the font `Icons.family`.
class PlanWeekIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    ORVEL_PLAN_WEEK_ICONS(ORVEL_ICON_PROPERTY)
public:
    explicit PlanWeekIcons(QObject* parent = nullptr) : QObject(parent) {}

    static std::vector<IconEntry> entries() { return {ORVEL_PLAN_WEEK_ICONS(ORVEL_ICON_ENTRY)}; }
};

} // namespace orvel
