#pragma once

#include "channel_value.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <variant>

namespace orvel::engine {

struct MethodCall {
    QString method;
    ChannelValue arguments;
};

// The other side answered with an error reply: a short code, a sentence, and optional details.
class PlatformError : public std::runtime_error {
public:
    PlatformError(QString code, QString message = {}, ChannelValue details = {});
    QString code;
    QString message;
    ChannelValue details;
};

// Nobody on the other side handles the call (no handler, or the handler declined).
class MissingHandlerError : public std::runtime_error {
public:
    MissingHandlerError(const QString& channel, const QString& method);
    QString channel;
    QString method;
};

struct MethodError {
    QString code;
    QString message; // empty when the peer sent none
    ChannelValue details;
    bool operator==(const MethodError&) const = default;
};

// What a method call comes back with: a success value, or an error.
using MethodEnvelope = std::variant<ChannelValue, MethodError>;

// The standard method codec: calls and reply envelopes over the standard codec.
namespace StandardMethodCodec {
QByteArray encodeMethodCall(const MethodCall& call);
MethodCall decodeMethodCall(const QByteArray& bytes);
QByteArray encodeSuccessEnvelope(const ChannelValue& result);
QByteArray encodeErrorEnvelope(const QString& code, const QString& message = {},
                               const ChannelValue& details = {});
MethodEnvelope decodeEnvelope(const QByteArray& bytes);
} // namespace StandardMethodCodec

} // namespace orvel::engine
