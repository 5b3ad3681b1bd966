#include "channel_value.h"

#include <limits>

namespace orvel::engine {

ChannelValue ChannelValue::integer(std::int64_t v) {
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
        return ChannelValue(int(v));
    return ChannelValue(static_cast<long long>(v));
}

const char* ChannelValue::kindName(Kind kind) {
    switch (kind) {
    case Kind::Null:
        return "null";
    case Kind::Bool:
        return "bool";
    case Kind::Int32:
        return "int32";
    case Kind::Int64:
        return "int64";
    case Kind::Double:
        return "double";
    case Kind::String:
        return "string";
    case Kind::Bytes:
        return "bytes";
    case Kind::Int32List:
        return "int32 list";
    case Kind::Int64List:
        return "int64 list";
    case Kind::Float32List:
        return "float32 list";
    case Kind::Float64List:
        return "float64 list";
    case Kind::List:
        return "list";
    case Kind::Map:
        return "map";
    }
    return "unknown";
}

void ChannelValue::typeError(Kind wanted) const {
    throw ChannelTypeError(std::string("Expected a ") + kindName(wanted) + " but got a " + kindName(kind()));
}

bool ChannelValue::toBool() const {
    if (auto v = std::get_if<bool>(&data_)) return *v;
    typeError(Kind::Bool);
}

std::int64_t ChannelValue::toInt() const {
    if (auto v = std::get_if<std::int32_t>(&data_)) return *v;
    if (auto v = std::get_if<std::int64_t>(&data_)) return *v;
    typeError(Kind::Int64);
}

double ChannelValue::toDouble() const {
    if (auto v = std::get_if<double>(&data_)) return *v;
    if (isInteger()) return double(toInt());
    typeError(Kind::Double);
}

const QString& ChannelValue::toString() const {
    if (auto v = std::get_if<QString>(&data_)) return *v;
    typeError(Kind::String);
}

const QByteArray& ChannelValue::toBytes() const {
    if (auto v = std::get_if<QByteArray>(&data_)) return *v;
    typeError(Kind::Bytes);
}

const QList<std::int32_t>& ChannelValue::toInt32List() const {
    if (auto v = std::get_if<QList<std::int32_t>>(&data_)) return *v;
    typeError(Kind::Int32List);
}

const QList<std::int64_t>& ChannelValue::toInt64List() const {
    if (auto v = std::get_if<QList<std::int64_t>>(&data_)) return *v;
    typeError(Kind::Int64List);
}

const QList<float>& ChannelValue::toFloat32List() const {
    if (auto v = std::get_if<QList<float>>(&data_)) return *v;
    typeError(Kind::Float32List);
}

const QList<double>& ChannelValue::toFloat64List() const {
    if (auto v = std::get_if<QList<double>>(&data_)) return *v;
    typeError(Kind::Float64List);
}

const ChannelList& ChannelValue::toList() const {
    if (auto v = std::get_if<ChannelList>(&data_)) return *v;
    typeError(Kind::List);
}

const ChannelMap& ChannelValue::toMap() const {
    if (auto v = std::get_if<ChannelMap>(&data_)) return *v;
    typeError(Kind::Map);
}

const ChannelValue* ChannelValue::find(QStringView key) const {
    for (const auto& [k, v] : toMap()) {
        if (auto text = std::get_if<QString>(&k.data_); text && *text == key) return &v;
    }
    return nullptr;
}

ChannelValue ChannelValue::value(QStringView key) const {
    const ChannelValue* found = find(key);
    return found ? *found : ChannelValue();
}

ChannelValue mapOf(std::initializer_list<std::pair<QString, ChannelValue>> entries) {
    ChannelMap map;
    map.reserve(entries.size());
    for (const auto& [key, value] : entries)
        map.emplace_back(ChannelValue(key), value);
    return ChannelValue(std::move(map));
}

namespace {
template <typename T> QString listText(const QList<T>& list) {
    QStringList parts;
    for (const auto& v : list)
        parts << QString::number(v);
    return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
}
} // namespace

QString debugString(const ChannelValue& value) {
    using Kind = ChannelValue::Kind;
    switch (value.kind()) {
    case Kind::Null:
        return QStringLiteral("null");
    case Kind::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Int32:
    case Kind::Int64:
        return QString::number(value.toInt());
    case Kind::Double:
        return QString::number(value.toDouble());
    case Kind::String:
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case Kind::Bytes:
        return QStringLiteral("bytes(%1)").arg(value.toBytes().size());
    case Kind::Int32List:
        return listText(value.toInt32List());
    case Kind::Int64List:
        return listText(value.toInt64List());
    case Kind::Float32List:
        return listText(value.toFloat32List());
    case Kind::Float64List:
        return listText(value.toFloat64List());
    case Kind::List: {
        QStringList parts;
        for (const auto& v : value.toList())
            parts << debugString(v);
        return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
    }
    case Kind::Map: {
        QStringList parts;
        for (const auto& [k, v] : value.toMap())
            parts << debugString(k) + QLatin1String(": ") + debugString(v);
        return QLatin1Char('{') + parts.join(QLatin1String(", ")) + QLatin1Char('}');
    }
    }
    return {};
}

} // namespace orvel::engine
