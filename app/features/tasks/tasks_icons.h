#pragma once

#include "app/core/theme/icon_set.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

// The icons only this feature's screens use: the task editor's note links and the calendar's copies. The
// descriptor lists them, so the font test checks them with the rest.
//
//   X(semantic name, code point)   // the font's glyph name
#define ORVEL_TASKS_ICONS(X)                                                                                 \
    X(unlink, 0xe16f)         /* link_off */                                                                 \
    X(calendarCopies, 0xe3e0) /* filter_none */

// In this module's QML: `TasksIcons.name`, in the font `Icons.family`.
class TasksIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    ORVEL_TASKS_ICONS(ORVEL_ICON_PROPERTY)
public:
    explicit TasksIcons(QObject* parent = nullptr) : QObject(parent) {}

    static std::vector<IconEntry> entries() { return {ORVEL_TASKS_ICONS(ORVEL_ICON_ENTRY)}; }
};

} // namespace orvel
