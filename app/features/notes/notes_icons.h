#pragma once

#include "app/core/theme/icon_set.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

// The icons only this feature's screens use: the note editor's toolbar, the notes list's menus and a missing
// image. The descriptor lists them, so the font test checks them with the rest.
//
//   X(semantic name, code point)   // the font's glyph name
#define ORVEL_NOTES_ICONS(X)                                                                                 \
    X(arrowBack, 0xe5c4)    /* arrow_back */                                                                 \
    X(undo, 0xe166)         /* undo */                                                                       \
    X(redo, 0xe15a)         /* redo */                                                                       \
    X(formatBold, 0xe238)   /* format_bold */                                                                \
    X(formatItalic, 0xe23f) /* format_italic */                                                              \
    X(bulletList, 0xe241)   /* format_list_bulleted */                                                       \
    X(numberedList, 0xe242) /* format_list_numbered */                                                       \
    X(checklist, 0xe834)    /* check_box */                                                                  \
    X(brokenImage, 0xe3ad)  /* broken_image */                                                               \
    X(archive, 0xe149)      /* archive */                                                                    \
    X(unarchive, 0xe169)    /* unarchive */                                                                  \
    X(exportFile, 0xe2c4)   /* file_download */

// In this module's QML: `NotesIcons.name`, in the font `Icons.family`.
class NotesIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    ORVEL_NOTES_ICONS(ORVEL_ICON_PROPERTY)
public:
    explicit NotesIcons(QObject* parent = nullptr) : QObject(parent) {}

    static std::vector<IconEntry> entries() { return {ORVEL_NOTES_ICONS(ORVEL_ICON_ENTRY)}; }
};

} // namespace orvel
