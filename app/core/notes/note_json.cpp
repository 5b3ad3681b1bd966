#include "app/core/notes/note_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvel::notes {

QString jsonText(const QJsonValue& value) {
    // QJsonDocument writes only containers: wrap the value in an array and take the brackets off.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

std::optional<QJsonValue> parseJsonContainer(const QString& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) return std::nullopt;
    if (document.isArray()) return QJsonValue(document.array());
    if (document.isObject()) return QJsonValue(document.object());
    return std::nullopt;
}

} // namespace orvel::notes
