#include "standard_codec.h"

#include <QtEndian>
#include <cstring>

namespace orvel::engine::StandardCodec {

namespace {

enum Tag : std::uint8_t {
    TagNull = 0,
    TagTrue = 1,
    TagFalse = 2,
    TagInt32 = 3,
    TagInt64 = 4,
    TagDouble = 6,
    TagString = 7,
    TagBytes = 8,
    TagInt32List = 9,
    TagInt64List = 10,
    TagFloat64List = 11,
    TagList = 12,
    TagMap = 13,
    TagFloat32List = 14,
};

// Garbage input must fail cleanly instead of exhausting the stack.
constexpr int maxDepth = 256;

template <typename T> void writeScalar(QByteArray& out, T value) {
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
                  "the codec writes host order, which must be little-endian");
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

void writeSize(QByteArray& out, qsizetype size) {
    if (size < 254) {
        out.append(char(size));
    } else if (size <= 0xffff) {
        out.append(char(254));
        writeScalar<std::uint16_t>(out, std::uint16_t(size));
    } else {
        out.append(char(255));
        writeScalar<std::uint32_t>(out, std::uint32_t(size));
    }
}

void writeAlignment(QByteArray& out, int alignment) {
    const qsizetype mod = out.size() % alignment;
    if (mod) out.append(alignment - mod, '\0');
}

template <typename T> void writeTypedList(QByteArray& out, std::uint8_t tag, const QList<T>& list) {
    out.append(char(tag));
    writeSize(out, list.size());
    writeAlignment(out, sizeof(T));
    out.append(reinterpret_cast<const char*>(list.constData()), list.size() * qsizetype(sizeof(T)));
}

} // namespace

void write(QByteArray& out, const ChannelValue& value) {
    using Kind = ChannelValue::Kind;
    switch (value.kind()) {
    case Kind::Null:
        out.append(char(TagNull));
        break;
    case Kind::Bool:
        out.append(char(value.toBool() ? TagTrue : TagFalse));
        break;
    case Kind::Int32:
        out.append(char(TagInt32));
        writeScalar<std::int32_t>(out, std::int32_t(value.toInt()));
        break;
    case Kind::Int64:
        out.append(char(TagInt64));
        writeScalar<std::int64_t>(out, value.toInt());
        break;
    case Kind::Double:
        out.append(char(TagDouble));
        writeAlignment(out, 8);
        writeScalar<double>(out, value.toDouble());
        break;
    case Kind::String: {
        const QByteArray utf8 = value.toString().toUtf8();
        out.append(char(TagString));
        writeSize(out, utf8.size());
        out.append(utf8);
        break;
    }
    case Kind::Bytes:
        out.append(char(TagBytes));
        writeSize(out, value.toBytes().size());
        out.append(value.toBytes());
        break;
    case Kind::Int32List:
        writeTypedList(out, TagInt32List, value.toInt32List());
        break;
    case Kind::Int64List:
        writeTypedList(out, TagInt64List, value.toInt64List());
        break;
    case Kind::Float32List:
        writeTypedList(out, TagFloat32List, value.toFloat32List());
        break;
    case Kind::Float64List:
        writeTypedList(out, TagFloat64List, value.toFloat64List());
        break;
    case Kind::List:
        out.append(char(TagList));
        writeSize(out, qsizetype(value.toList().size()));
        for (const auto& item : value.toList())
            write(out, item);
        break;
    case Kind::Map:
        out.append(char(TagMap));
        writeSize(out, qsizetype(value.toMap().size()));
        for (const auto& [k, v] : value.toMap()) {
            write(out, k);
            write(out, v);
        }
        break;
    }
}

QByteArray encode(const ChannelValue& value) {
    QByteArray out;
    write(out, value);
    return out;
}

ChannelValue decode(const QByteArray& bytes) {
    Reader reader(bytes);
    ChannelValue value = reader.read();
    if (!reader.atEnd()) throw CodecError("Message has trailing bytes after its value");
    return value;
}

const char* Reader::take(qsizetype count) {
    if (count < 0 || count > remaining()) throw CodecError("Message is truncated");
    const char* at = bytes_.constData() + pos_;
    pos_ += count;
    return at;
}

std::uint8_t Reader::readByte() {
    return std::uint8_t(*take(1));
}

template <typename T> T Reader::readScalar() {
    T value;
    std::memcpy(&value, take(sizeof(T)), sizeof(T));
    return value;
}

std::uint32_t Reader::readSize() {
    const std::uint8_t first = readByte();
    if (first < 254) return first;
    if (first == 254) return readScalar<std::uint16_t>();
    return readScalar<std::uint32_t>();
}

void Reader::align(int alignment) {
    const qsizetype mod = pos_ % alignment;
    if (mod) take(alignment - mod);
}

template <typename T> QList<T> Reader::readTypedList() {
    const std::uint32_t count = readSize();
    align(sizeof(T));
    if (qsizetype(count) > remaining() / qsizetype(sizeof(T))) throw CodecError("Message is truncated");
    QList<T> list(count);
    const char* data = take(qsizetype(count) * qsizetype(sizeof(T)));
    if (count) std::memcpy(list.data(), data, count * sizeof(T));
    return list;
}

ChannelValue Reader::read() {
    return readValue(0);
}

ChannelValue Reader::readValue(int depth) {
    if (depth > maxDepth) throw CodecError("Message nests values too deeply");
    const std::uint8_t tag = readByte();
    switch (tag) {
    case TagNull:
        return {};
    case TagTrue:
        return true;
    case TagFalse:
        return false;
    case TagInt32:
        return int(readScalar<std::int32_t>());
    case TagInt64:
        return static_cast<long long>(readScalar<std::int64_t>());
    case TagDouble:
        align(8);
        return readScalar<double>();
    case TagString: {
        const std::uint32_t size = readSize();
        const char* data = take(size);
        return QString::fromUtf8(data, qsizetype(size));
    }
    case TagBytes: {
        const std::uint32_t size = readSize();
        const char* data = take(size);
        return QByteArray(data, qsizetype(size));
    }
    case TagInt32List:
        return readTypedList<std::int32_t>();
    case TagInt64List:
        return readTypedList<std::int64_t>();
    case TagFloat32List:
        return readTypedList<float>();
    case TagFloat64List:
        return readTypedList<double>();
    case TagList: {
        const std::uint32_t count = readSize();
        // Every item takes at least one byte, so a larger count cannot be honest.
        if (qsizetype(count) > remaining()) throw CodecError("Message is truncated");
        ChannelList list;
        list.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i)
            list.push_back(readValue(depth + 1));
        return list;
    }
    case TagMap: {
        const std::uint32_t count = readSize();
        if (qsizetype(count) > remaining() / 2) throw CodecError("Message is truncated");
        ChannelMap map;
        map.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            ChannelValue key = readValue(depth + 1);
            ChannelValue value = readValue(depth + 1);
            map.emplace_back(std::move(key), std::move(value));
        }
        return map;
    }
    default:
        throw CodecError("Message holds an unknown value type " + std::to_string(tag));
    }
}

} // namespace orvel::engine::StandardCodec
