#pragma once

#include "app/core/theme/icon_set.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

// The icons only the replay screen uses. The descriptor lists them, so the font test checks them with the
// rest.
//
//   X(semantic name, code point)   // the font's glyph name
#define ORVEL_DAY_REPLAY_ICONS(X) X(openTask, 0xe836) /* radio_button_unchecked */

// In this module's QML: `DayReplayIcons.name`, in the font `Icons.family`.
class DayReplayIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    ORVEL_DAY_REPLAY_ICONS(ORVEL_ICON_PROPERTY)
public:
    explicit DayReplayIcons(QObject* parent = nullptr) : QObject(parent) {}

    static std::vector<IconEntry> entries() { return {ORVEL_DAY_REPLAY_ICONS(ORVEL_ICON_ENTRY)}; }
};

} // namespace orvel
