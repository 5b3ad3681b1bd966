#include "app/core/theme/icons.h"

#include <QDebug>
#include <QHash>
#include <QLoggingCategory>

namespace orvel {

namespace {
Q_LOGGING_CATEGORY(lcTheme, "orvel.theme")
} // namespace

const QList<Icons::Entry>& Icons::entries() {
    static const QList<Entry> table{ORVEL_ICONS(ORVEL_ICON_ENTRY)};
    return table;
}

QString Icons::glyph(const QString& name) {
    static const QHash<QString, char32_t> byName = [] {
        QHash<QString, char32_t> map;
        for (const Entry& entry : entries())
            map.insert(QString::fromLatin1(entry.name), entry.codePoint);
        return map;
    }();
    const auto found = byName.constFind(name);
    if (found == byName.cend()) {
        qCWarning(lcTheme).noquote() << "Unknown icon" << name;
        return {};
    }
    return glyphText(*found);
}

} // namespace orvel
