#include "method_codec.h"

#include "standard_codec.h"

namespace orvel::engine {

PlatformError::PlatformError(QString code_, QString message_, ChannelValue details_)
    : std::runtime_error((code_ + QLatin1String(": ") + message_).toStdString()), code(std::move(code_)),
      message(std::move(message_)), details(std::move(details_)) {}

MissingHandlerError::MissingHandlerError(const QString& channel_, const QString& method_)
    : std::runtime_error(
          QStringLiteral("No handler for method %1 on channel %2").arg(method_, channel_).toStdString()),
      channel(channel_), method(method_) {}

namespace StandardMethodCodec {

namespace {
enum Envelope : std::uint8_t { Success = 0, Error = 1 };
}

QByteArray encodeMethodCall(const MethodCall& call) {
    QByteArray out;
    StandardCodec::write(out, call.method);
    StandardCodec::write(out, call.arguments);
    return out;
}

MethodCall decodeMethodCall(const QByteArray& bytes) {
    StandardCodec::Reader reader(bytes);
    const ChannelValue method = reader.read();
    if (method.kind() != ChannelValue::Kind::String) throw CodecError("Method call has no method name");
    ChannelValue arguments = reader.read();
    if (!reader.atEnd()) throw CodecError("Method call has trailing bytes");
    return {method.toString(), std::move(arguments)};
}

QByteArray encodeSuccessEnvelope(const ChannelValue& result) {
    QByteArray out(1, char(Success));
    StandardCodec::write(out, result);
    return out;
}

QByteArray encodeErrorEnvelope(const QString& code, const QString& message, const ChannelValue& details) {
    QByteArray out(1, char(Error));
    StandardCodec::write(out, code);
    StandardCodec::write(out, message.isNull() ? ChannelValue() : ChannelValue(message));
    StandardCodec::write(out, details);
    return out;
}

MethodEnvelope decodeEnvelope(const QByteArray& bytes) {
    StandardCodec::Reader reader(bytes);
    const std::uint8_t kind = reader.readByte();
    if (kind == Success) {
        ChannelValue result = reader.read();
        if (!reader.atEnd()) throw CodecError("Reply has trailing bytes");
        return result;
    }
    if (kind != Error) throw CodecError("Reply is neither a success nor an error envelope");
    const ChannelValue code = reader.read();
    const ChannelValue message = reader.read();
    ChannelValue details = reader.read();
    if (!reader.atEnd()) throw CodecError("Reply has trailing bytes");
    if (code.kind() != ChannelValue::Kind::String) throw CodecError("Error reply has no code");
    if (!message.isNull() && message.kind() != ChannelValue::Kind::String)
        throw CodecError("Error reply message is not text");
    return MethodError{code.toString(), message.isNull() ? QString() : message.toString(),
                       std::move(details)};
}

} // namespace StandardMethodCodec

} // namespace orvel::engine
