#pragma once

#include "channel_value.h"

#include <QByteArray>
#include <stdexcept>

namespace orvel::engine {

// Raised when bytes do not hold a well-formed message.
class CodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The standard message codec: a compact, self-describing binary form of a ChannelValue.
// Numbers are little-endian; doubles and typed lists are aligned to their element size.
namespace StandardCodec {
QByteArray encode(const ChannelValue& value);
// Decodes one whole message; trailing bytes are an error.
ChannelValue decode(const QByteArray& bytes);

// Streaming form, used by the method codec to put several values in one message.
void write(QByteArray& out, const ChannelValue& value);
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}
    ChannelValue read();
    bool atEnd() const { return pos_ == bytes_.size(); }
    qsizetype remaining() const { return bytes_.size() - pos_; }
    std::uint8_t readByte();

private:
    ChannelValue readValue(int depth);
    std::uint32_t readSize();
    void align(int alignment);
    const char* take(qsizetype count);
    template <typename T> T readScalar();
    template <typename T> QList<T> readTypedList();

    const QByteArray& bytes_;
    qsizetype pos_ = 0;
};
} // namespace StandardCodec

} // namespace orvel::engine
