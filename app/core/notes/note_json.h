#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

namespace orvel::notes {

// The compact JSON text of one value (a string, number, object...), as QJsonDocument writes it: the
// stored embed formats fix their key order, so they are written piece by piece.
QString jsonText(const QJsonValue& value);

// The object or array that a JSON text holds; none for anything else (invalid JSON, a bare value).
std::optional<QJsonValue> parseJsonContainer(const QString& text);

} // namespace orvel::notes
