#pragma once

// Channel values as the scripted App library and its driver write them to each other: one JSON object a
// line. JSON carries null, booleans, numbers, text, lists and maps with text keys; a whole number becomes
// the smallest integer kind that holds it, any other number a double. Going out, bytes are written as
// base64 text and the typed number lists as lists.

#include "engine/channel_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>

namespace orvel::test::script {

inline engine::ChannelValue fromJson(const QJsonValue& json) {
    using engine::ChannelValue;
    switch (json.type()) {
    case QJsonValue::Bool:
        return ChannelValue(json.toBool());
    case QJsonValue::Double: {
        const double number = json.toDouble();
        if (std::trunc(number) == number && std::abs(number) < 9.0e15)
            return ChannelValue::integer(static_cast<std::int64_t>(number));
        return ChannelValue(number);
    }
    case QJsonValue::String:
        return ChannelValue(json.toString());
    case QJsonValue::Array: {
        engine::ChannelList list;
        for (const QJsonValue& item : json.toArray())
            list.push_back(fromJson(item));
        return ChannelValue(std::move(list));
    }
    case QJsonValue::Object: {
        engine::ChannelMap map;
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.emplace_back(ChannelValue(it.key()), fromJson(it.value()));
        return ChannelValue(std::move(map));
    }
    default:
        return ChannelValue();
    }
}

inline QJsonValue toJson(const engine::ChannelValue& value) {
    using Kind = engine::ChannelValue::Kind;
    const auto numbers = [](const auto& list) {
        QJsonArray array;
        for (const auto number : list)
            array.append(static_cast<double>(number));
        return array;
    };
    switch (value.kind()) {
    case Kind::Null:
        return QJsonValue::Null;
    case Kind::Bool:
        return value.toBool();
    case Kind::Int32:
    case Kind::Int64:
        return static_cast<qint64>(value.toInt());
    case Kind::Double:
        return value.toDouble();
    case Kind::String:
        return value.toString();
    case Kind::Bytes:
        return QString::fromLatin1(value.toBytes().toBase64());
    case Kind::Int32List:
        return numbers(value.toInt32List());
    case Kind::Int64List:
        return numbers(value.toInt64List());
    case Kind::Float32List:
        return numbers(value.toFloat32List());
    case Kind::Float64List:
        return numbers(value.toFloat64List());
    case Kind::List: {
        QJsonArray array;
        for (const auto& item : value.toList())
            array.append(toJson(item));
        return array;
    }
    case Kind::Map: {
        QJsonObject object;
        for (const auto& [key, item] : value.toMap())
            object.insert(key.kind() == Kind::String ? key.toString() : engine::debugString(key),
                          toJson(item));
        return object;
    }
    }
    return QJsonValue::Null;
}

// One line of the script: the object as compact JSON and a newline.
inline QByteArray line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace orvel::test::script
