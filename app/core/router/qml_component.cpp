#include "app/core/router/qml_component.h"

#include <QFile>
#include <QRegularExpression>

namespace orvel {

QUrl QmlComponentName::url() const {
    static const QRegularExpression moduleName(
        QStringLiteral("^[A-Z][A-Za-z0-9_]*(\\.[A-Z][A-Za-z0-9_]*)*$"));
    static const QRegularExpression typeName(QStringLiteral("^[A-Z][A-Za-z0-9_]*$"));
    if (!moduleName.match(module).hasMatch() || !typeName.match(name).hasMatch()) return {};
    const QString path = QStringLiteral(":/qt/qml/") + QString(module).replace(u'.', u'/') + u'/' + name +
                         QStringLiteral(".qml");
    if (!QFile::exists(path)) return {};
    return QUrl(QStringLiteral("qrc") + path);
}

} // namespace orvel
