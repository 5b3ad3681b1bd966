#pragma once

// What the channel clients share: calls whose failures turn into a neutral answer, and readers of answer
// values that take each value with its expected kind (another kind raises engine::ChannelTypeError).

#include "engine/method_channel.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel::platform {

// The answer of a call, or none when the native side refused it (an error reply) or nobody handles it.
// The channel is taken by value: the client that made the call may be gone when the answer comes.
QCoro::Task<std::optional<engine::ChannelValue>> answerOrNone(engine::MethodChannel channel, QString method,
                                                              engine::ChannelValue arguments = {});

// A yes-or-no question: the boolean answer; a null answer, a refusal or a missing handler count as false.
QCoro::Task<bool> askFlag(engine::MethodChannel channel, QString method, engine::ChannelValue arguments = {});

// A call whose answer does not matter; failures are ignored. Completes when the native side has answered.
QCoro::Task<void> tell(engine::MethodChannel channel, QString method, engine::ChannelValue arguments = {});

// null counts as false; any other kind than a boolean is a type error.
bool flagOrFalse(const engine::ChannelValue& value);
// True exactly for the boolean true.
inline bool isTrue(const engine::ChannelValue& value) {
    return value.kind() == engine::ChannelValue::Kind::Bool && value.toBool();
}
// The text, or none for null.
std::optional<QString> optionalText(const engine::ChannelValue& value);
// The text, or fallback for null.
QString textOr(const engine::ChannelValue& value, const QString& fallback = {});
// A list of texts; null gives an empty list.
QStringList textListOrEmpty(const engine::ChannelValue& value);

// The value at key of a map answer; null when the answer is null or lacks the key. A non-map answer
// is a type error.
engine::ChannelValue field(const engine::ChannelValue& answer, QStringView key);
// The map of an incoming call's arguments; any other argument reads as an empty map.
engine::ChannelValue argumentMap(const engine::ChannelValue& arguments);

} // namespace orvel::platform
