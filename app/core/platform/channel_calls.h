#pragma once

// What the channel clients share: calls whose failures turn into a neutral answer, and readers of answer
// values that take each value with its expected kind (another kind raises engine::ChannelTypeError).

#include "engine/method_channel.h"
#include "engine/protocol/payload.h"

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

// A one-way message: sent with no reply awaited, so nothing is left waiting where no native side answers
// (an engine with no host end, or one that goes away first).
void notify(const engine::MethodChannel& channel, const QString& method,
            const engine::ChannelValue& arguments = {});

// The payload readers every contract uses: each value taken with its expected kind.
using protocol::argumentMap;
using protocol::field;
using protocol::flagOrFalse;
using protocol::isTrue;
using protocol::optionalText;
using protocol::textListOrEmpty;
using protocol::textOr;

} // namespace orvel::platform
