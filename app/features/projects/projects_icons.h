#pragma once

#include "app/core/theme/icon_set.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

// The icons only this feature's screens use: the review dialogs' notes. The descriptor lists them, so the
// font test checks them with the rest.
//
//   X(semantic name, code point)   // the font's glyph name
#define ORVEL_PROJECTS_ICONS(X) X(reviewNote, 0xe88e) /* info */

// In this module's QML: `ProjectsIcons.name`, in the font `Icons.family`.
class ProjectsIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    ORVEL_PROJECTS_ICONS(ORVEL_ICON_PROPERTY)
public:
    explicit ProjectsIcons(QObject* parent = nullptr) : QObject(parent) {}

    static std::vector<IconEntry> entries() { return {ORVEL_PROJECTS_ICONS(ORVEL_ICON_ENTRY)}; }
};

} // namespace orvel
