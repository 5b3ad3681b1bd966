#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

namespace orvel::engine {

class ChannelValue;
using ChannelList = std::vector<ChannelValue>;
// Insertion-ordered: channel maps are small and their order is part of what a peer sees.
using ChannelMap = std::vector<std::pair<ChannelValue, ChannelValue>>;

// Raised by an accessor when the value holds another kind.
class ChannelTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One value of the standard codec: what crosses a method channel.
class ChannelValue {
public:
    enum class Kind {
        Null,
        Bool,
        Int32,
        Int64,
        Double,
        String,
        Bytes,
        Int32List,
        Int64List,
        Float32List,
        Float64List,
        List,
        Map,
    };

    ChannelValue() = default;
    ChannelValue(std::nullptr_t) {}
    ChannelValue(bool v) : data_(v) {}
    ChannelValue(int v) : data_(std::int32_t(v)) {}
    ChannelValue(long v) : data_(std::int64_t(v)) {}
    ChannelValue(long long v) : data_(std::int64_t(v)) {}
    ChannelValue(double v) : data_(v) {}
    ChannelValue(const char* v) : data_(QString::fromUtf8(v)) {}
    ChannelValue(const QString& v) : data_(v) {}
    ChannelValue(const QByteArray& v) : data_(v) {}
    ChannelValue(const QList<std::int32_t>& v) : data_(v) {}
    ChannelValue(const QList<std::int64_t>& v) : data_(v) {}
    ChannelValue(const QList<float>& v) : data_(v) {}
    ChannelValue(const QList<double>& v) : data_(v) {}
    ChannelValue(ChannelList v) : data_(std::move(v)) {}
    ChannelValue(ChannelMap v) : data_(std::move(v)) {}

    // The smallest integer kind that holds v, as a peer that does not track widths would send it.
    static ChannelValue integer(std::int64_t v);

    Kind kind() const { return Kind(data_.index()); }
    static const char* kindName(Kind kind);
    bool isNull() const { return kind() == Kind::Null; }
    bool isInteger() const { return kind() == Kind::Int32 || kind() == Kind::Int64; }
    bool isNumber() const { return isInteger() || kind() == Kind::Double; }

    bool toBool() const;
    std::int64_t toInt() const;
    // An integer converts, so peers may send 3 where 3.0 is meant.
    double toDouble() const;
    const QString& toString() const;
    const QByteArray& toBytes() const;
    const QList<std::int32_t>& toInt32List() const;
    const QList<std::int64_t>& toInt64List() const;
    const QList<float>& toFloat32List() const;
    const QList<double>& toFloat64List() const;
    const ChannelList& toList() const;
    const ChannelMap& toMap() const;

    // Map lookup by text key: nullptr when the key is absent. Throws when this is not a map.
    const ChannelValue* find(QStringView key) const;
    // The value at key, or null when absent.
    ChannelValue value(QStringView key) const;
    bool contains(QStringView key) const { return find(key) != nullptr; }

    bool operator==(const ChannelValue& other) const = default;

private:
    [[noreturn]] void typeError(Kind wanted) const;

    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, QString, QByteArray,
                 QList<std::int32_t>, QList<std::int64_t>, QList<float>, QList<double>, ChannelList,
                 ChannelMap>
        data_;
};

// Builds a map with text keys: mapOf({{"idleSeconds", 1.5}, {"locked", true}}).
ChannelValue mapOf(std::initializer_list<std::pair<QString, ChannelValue>> entries);

QString debugString(const ChannelValue& value);

} // namespace orvel::engine
