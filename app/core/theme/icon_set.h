#pragma once

#include <QString>

// What every icon table shares: the core's Icons and each feature's own (<feature>_icons.h). A table is an
// X-macro of (semantic name, code point) of the "Material Icons" font; a QObject singleton turns it into
// constant QML properties and a list the font test checks.

namespace orvel {

struct IconEntry {
    const char* name;
    char32_t codePoint;
};

inline QString iconGlyphText(char32_t codePoint) {
    return QString::fromUcs4(&codePoint, 1);
}

} // namespace orvel

// Inside a singleton's class body: one constant property (and static getter) per icon.
#define ORVEL_ICON_PROPERTY(name, codePoint)                                                                 \
    Q_PROPERTY(QString name READ name CONSTANT)                                                              \
public:                                                                                                      \
    static QString name() {                                                                                  \
        return ::orvel::iconGlyphText(codePoint);                                                            \
    }

// One entry of a table's list.
#define ORVEL_ICON_ENTRY(name, codePoint) ::orvel::IconEntry{#name, codePoint},
