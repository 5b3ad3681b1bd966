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

// Below this a written text is copied like any other: a piece of its own would cost more than the copy.
constexpr qsizetype sharedPieceBytes = 4096;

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

struct OrderedJson::Written {
    // For a written value: the value, its JSON text, and that text as a JSON string.
    OrderedJson value;
    QByteArray json;
    QByteArray quoted;
    // For the JSON string of a written value's text: the text it holds (json is then that string).
    bool isText = false;
    QByteArray heldText;
};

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

OrderedJson OrderedJson::written(OrderedJson value) {
    if (const auto* done = std::get_if<WrittenPtr>(&value.value_); done && !(*done)->isText) return value;
    auto written = std::make_shared<Written>();
    written->json = value.toJson();
    QByteArray quoted;
    quoted.reserve(written->json.size() + written->json.size() / 4 + 2);
    appendString(quoted, QString::fromUtf8(written->json));
    written->quoted = std::move(quoted);
    written->value = std::move(value);
    OrderedJson json;
    json.value_ = WrittenPtr(std::move(written));
    return json;
}

OrderedJson OrderedJson::jsonText(const OrderedJson& value) {
    const auto* written = std::get_if<WrittenPtr>(&value.value_);
    if (!written || (*written)->isText) return OrderedJson(QString::fromUtf8(value.toJson()));
    auto text = std::make_shared<Written>();
    text->json = (*written)->quoted;
    text->isText = true;
    text->heldText = (*written)->json;
    OrderedJson json;
    json.value_ = WrittenPtr(std::move(text));
    return json;
}

const OrderedJson& OrderedJson::plain() const {
    const auto* written = std::get_if<WrittenPtr>(&value_);
    return written && !(*written)->isText ? (*written)->value : *this;
}

bool OrderedJson::isNull() const {
    return std::holds_alternative<std::monostate>(plain().value_);
}

bool OrderedJson::isObject() const {
    return std::holds_alternative<ObjectPtr>(plain().value_);
}

bool OrderedJson::isArray() const {
    return std::holds_alternative<ArrayPtr>(plain().value_);
}

const OrderedJson::Object& OrderedJson::members() const {
    const auto* object = std::get_if<ObjectPtr>(&plain().value_);
    return object ? **object : emptyObject;
}

const OrderedJson::Array& OrderedJson::items() const {
    const auto* array = std::get_if<ArrayPtr>(&plain().value_);
    return array ? **array : emptyArray;
}

OrderedJson OrderedJson::value(const QString& key) const {
    for (const Member& member : members())
        if (member.first == key) return member.second;
    return {};
}

qsizetype OrderedJson::estimatedSize(qsizetype shared) const {
    struct Estimate {
        qsizetype shared;
        qsizetype operator()(std::monostate) const { return 4; }
        qsizetype operator()(bool) const { return 5; }
        qsizetype operator()(qint64) const { return 8; }
        qsizetype operator()(double) const { return 12; }
        qsizetype operator()(const QString& value) const { return value.size() + 2; }
        qsizetype operator()(const ArrayPtr& array) const {
            qsizetype size = 2;
            for (const OrderedJson& item : *array)
                size += item.estimatedSize(shared) + 1;
            return size;
        }
        qsizetype operator()(const ObjectPtr& object) const {
            qsizetype size = 2;
            for (const Member& member : *object)
                size += member.first.size() + 4 + member.second.estimatedSize(shared);
            return size;
        }
        qsizetype operator()(const WrittenPtr& written) const {
            return written->json.size() >= shared ? 0 : written->json.size();
        }
    };
    return std::visit(Estimate{shared}, value_);
}

// Where text is written: one buffer, or pieces when written texts are to be shared.
struct OrderedJson::Out {
    QByteArray& text;
    QList<QByteArray>* pieces = nullptr;

    void appendWritten(const QByteArray& json) {
        if (!pieces || json.size() < sharedPieceBytes) {
            text.append(json);
            return;
        }
        if (!text.isEmpty()) pieces->append(std::exchange(text, {}));
        pieces->append(json);
    }
};

QByteArray OrderedJson::toJson() const {
    if (const auto* written = std::get_if<WrittenPtr>(&value_)) return (*written)->json;
    QByteArray out;
    // Escapes and text beyond ASCII make it longer than estimated; growing then is rare.
    const qsizetype estimate = estimatedSize();
    out.reserve(estimate + estimate / 8 + 16);
    appendJson(out);
    return out;
}

void OrderedJson::appendJson(QByteArray& out) const {
    Out to{out};
    write(to);
}

QList<QByteArray> OrderedJson::toJsonPieces() const {
    QList<QByteArray> pieces;
    QByteArray text;
    const qsizetype estimate = estimatedSize(sharedPieceBytes);
    text.reserve(estimate + estimate / 8 + 16);
    Out to{text, &pieces};
    write(to);
    if (!text.isEmpty()) pieces.append(std::move(text));
    return pieces;
}

void OrderedJson::write(Out& to) const {
    struct Writer {
        Out& to;
        QByteArray& out = to.text;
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
                item.write(to);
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
                member.second.write(to);
            }
            out.append('}');
        }
        void operator()(const WrittenPtr& written) const { to.appendWritten(written->json); }
    };
    std::visit(Writer{to}, value_);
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
        QJsonValue operator()(const WrittenPtr& written) const {
            if (written->isText) return QString::fromUtf8(written->heldText);
            return written->value.toJsonValue();
        }
    };
    return std::visit(Converter{}, value_);
}

bool OrderedJson::operator==(const OrderedJson& other) const {
    // The JSON string of a written value's text compares as the string it holds.
    const auto asString = [](const OrderedJson& json) {
        const auto* written = std::get_if<WrittenPtr>(&json.value_);
        return written && (*written)->isText ? OrderedJson(QString::fromUtf8((*written)->heldText)) : json;
    };
    const OrderedJson left = asString(plain());
    const OrderedJson right = asString(other.plain());
    if (left.value_.index() != right.value_.index()) return false;
    if (left.isArray()) return left.items() == right.items();
    if (left.isObject()) return left.members() == right.members();
    return left.value_ == right.value_;
}

} // namespace orvel
