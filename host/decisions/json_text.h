#pragma once

// Compact JSON text whose object members stay in the order they are added. A schema's properties are
// answered in the order they are listed, and QJsonObject would sort them.

#include <QByteArray>
#include <QStringList>
#include <QStringView>

namespace orvel::host::json_text {

QByteArray string(QStringView text);
QByteArray strings(const QStringList& texts);

class Object {
public:
    // value is JSON text already: string(...), strings(...), another object's text, "true".
    Object& add(QStringView key, const QByteArray& value);
    QByteArray text() const { return text_ + '}'; }

private:
    QByteArray text_ = "{";
};

} // namespace orvel::host::json_text
