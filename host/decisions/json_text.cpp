#include "host/decisions/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace orvel::host::json_text {

QByteArray string(QStringView text) {
    // QJsonDocument escapes as the JSON grammar wants; only the array around the one string is dropped.
    const QByteArray array = QJsonDocument(QJsonArray{text.toString()}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray strings(const QStringList& texts) {
    QByteArray text = "[";
    for (const QString& each : texts) {
        if (text.size() > 1) text += ',';
        text += string(each);
    }
    return text + ']';
}

Object& Object::add(QStringView key, const QByteArray& value) {
    if (text_.size() > 1) text_ += ',';
    text_ += string(key) + ':' + value;
    return *this;
}

} // namespace orvel::host::json_text
