#pragma once

#include "app/core/theme/icon_set.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

// The icons only this feature's screens use: the state of a task or an article among the results. The
// descriptor lists them, so the font test checks them with the rest.
//
//   X(semantic name, code point)   // the font's glyph name
#define ORVEL_SEARCH_ICONS(X)                                                                                \
    X(articleUnread, 0xe867)  /* bookmark_border */                                                          \
    X(taskInProgress, 0xe422) /* timelapse */                                                                \
    X(taskWaiting, 0xe88b)    /* hourglass_empty */                                                          \
    X(taskCancelled, 0xe5c9)  /* cancel */

// In this module's QML: `SearchIcons.name`, in the font `Icons.family`.
class SearchIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    ORVEL_SEARCH_ICONS(ORVEL_ICON_PROPERTY)
public:
    explicit SearchIcons(QObject* parent = nullptr) : QObject(parent) {}

    static std::vector<IconEntry> entries() { return {ORVEL_SEARCH_ICONS(ORVEL_ICON_ENTRY)}; }
};

} // namespace orvel
