#include "app/core/json/ordered_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QVariant>
#include <cmath>

namespace orvel {

namespace {

const OrderedJson::Array emptyArray;
const OrderedJson::Object emptyObject;

// A JSON string: quotes, backslashes and control characters escaped, everything else as UTF-8. Runs of
// ASCII, which is nearly all an answer holds, are copied as they are.
void appendString(QByteArray& out, const QString& text) {
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    const QChar* const begin = text.constData();
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const char16_t c = begin[i].unicode();
        if (c >= 0x80) {
            qsizetype end = i + 1;
            while (end < size && begin[end].unicode() >= 0x80)
                ++end;
            out.append(QStringView(begin + i, end - i).toUtf8());
            i = end;
            continue;
        }
        switch (c) {
        case u'"':
            out.append("\\\"");
            break;
        case u'\\':
            out.append("\\\\");
            break;
        case u'\b':
            out.append("\\b");
            break;
        case u'\f':
            out.append("\\f");
            break;
        case u'\n':
            out.append("\\n");
            break;
        case u'\r':
            out.append("\\r");
            break;
        case u'\t':
            out.append("\\t");
            break;
        default:
            if (c < 0x20) {
                out.append("\\u00");
                out.append(hex[c >> 4]);
                out.append(hex[c & 0xF]);
            } else {
                out.append(char(c));
            }
        }
        ++i;
    }
    out.append('"');
}

} // namespace

OrderedJson::OrderedJson(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        value_ = value.toBool();
        break;
    case QJsonValue::Double:
        // A number written without a fraction or exponent is held as an integer; keep it one.
        if (value.toVariant().userType() == QMetaType::LongLong)
            value_ = value.toInteger();
        else
            value_ = value.toDouble();
        break;
    case QJsonValue::String:
        value_ = value.toString();
        break;
    case QJsonValue::Array: {
        const QJsonArray source = value.toArray();
        Array items;
        items.reserve(std::size_t(source.size()));
        for (const QJsonValue& item : source)
            items.emplace_back(item);
        value_ = std::make_shared<const Array>(std::move(items));
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject source = value.toObject();
        Object members;
        members.reserve(std::size_t(source.size()));
        for (auto it = source.begin(); it != source.end(); ++it)
            members.emplace_back(it.key(), OrderedJson(it.value()));
        value_ = std::make_shared<const Object>(std::move(members));
        break;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
}

OrderedJson OrderedJson::array(Array items) {
    OrderedJson json;
    json.value_ = std::make_shared<const Array>(std::move(items));
    return json;
}

OrderedJson OrderedJson::object(Object members) {
    OrderedJson json;
    json.value_ = std::make_shared<const Object>(std::move(members));
    return json;
}

const OrderedJson::Object& OrderedJson::members() const {
    const auto* object = std::get_if<ObjectPtr>(&value_);
    return object ? **object : emptyObject;
}

const OrderedJson::Array& OrderedJson::items() const {
    const auto* array = std::get_if<ArrayPtr>(&value_);
    return array ? **array : emptyArray;
}

OrderedJson OrderedJson::value(const QString& key) const {
    for (const Member& member : members())
        if (member.first == key) return member.second;
    return {};
}

QByteArray OrderedJson::toJson() const {
    QByteArray out;
    out.reserve(256);
    appendJson(out);
    return out;
}

void OrderedJson::appendJson(QByteArray& out) const {
    struct Writer {
        QByteArray& out;
        void operator()(std::monostate) const { out.append("null"); }
        void operator()(bool value) const { out.append(value ? "true" : "false"); }
        void operator()(qint64 value) const { out.append(QByteArray::number(value)); }
        void operator()(double value) const {
            if (!std::isfinite(value))
                out.append("null");
            else
                out.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
        }
        void operator()(const QString& value) const { appendString(out, value); }
        void operator()(const ArrayPtr& array) const {
            out.append('[');
            bool first = true;
            for (const OrderedJson& item : *array) {
                if (!first) out.append(',');
                first = false;
                item.appendJson(out);
            }
            out.append(']');
        }
        void operator()(const ObjectPtr& object) const {
            out.append('{');
            bool first = true;
            for (const Member& member : *object) {
                if (!first) out.append(',');
                first = false;
                appendString(out, member.first);
                out.append(':');
                member.second.appendJson(out);
            }
            out.append('}');
        }
    };
    std::visit(Writer{out}, value_);
}

QJsonValue OrderedJson::toJsonValue() const {
    struct Converter {
        QJsonValue operator()(std::monostate) const { return QJsonValue::Null; }
        QJsonValue operator()(bool value) const { return value; }
        QJsonValue operator()(qint64 value) const { return value; }
        QJsonValue operator()(double value) const { return value; }
        QJsonValue operator()(const QString& value) const { return value; }
        QJsonValue operator()(const ArrayPtr& array) const {
            QJsonArray result;
            for (const OrderedJson& item : *array)
                result.append(item.toJsonValue());
            return result;
        }
        QJsonValue operator()(const ObjectPtr& object) const {
            QJsonObject result;
            for (const Member& member : *object)
                result.insert(member.first, member.second.toJsonValue());
            return result;
        }
    };
    return std::visit(Converter{}, value_);
}

bool OrderedJson::operator==(const OrderedJson& other) const {
    if (value_.index() != other.value_.index()) return false;
    if (isArray()) return items() == other.items();
    if (isObject()) return members() == other.members();
    return value_ == other.value_;
}

} // namespace orvel
