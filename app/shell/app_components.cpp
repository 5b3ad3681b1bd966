#include "app/shell/app_components.h"

#include <QFile>
#include <QRegularExpression>

namespace orvel {

QUrl AppComponents::url(const QString& name) {
    // Type names only: a name never reaches outside the module's folder.
    static const QRegularExpression typeName(QStringLiteral("^[A-Z][A-Za-z0-9_]*$"));
    if (!typeName.match(name).hasMatch()) return {};
    const QString path = QStringLiteral(":/qt/qml/Orvel/") + name + QStringLiteral(".qml");
    if (!QFile::exists(path)) return {};
    return QUrl(QStringLiteral("qrc") + path);
}

} // namespace orvel
