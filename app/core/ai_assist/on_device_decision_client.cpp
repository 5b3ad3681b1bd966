#include "app/core/ai_assist/on_device_decision_client.h"

#include "app/core/ai_assist/ai_assist_log.h"
#include "app/core/platform/platform_providers.h"
#include "engine/protocol/on_device_decisions.h"

#include <QLoggingCategory>

namespace orvel {

namespace wire = protocol::on_device_decisions;
using engine::ChannelValue;
using engine::MethodReply;

OnDeviceDecisionClient::OnDeviceDecisionClient(engine::BinaryMessenger& messenger)
    : channel_(messenger, wire::channelName()) {}

namespace {

QCoro::Task<OnDeviceModelAvailability> availabilityOver(engine::MethodChannel channel) {
    const MethodReply reply = co_await channel.call(wire::availability.toString());
    if (reply.kind != MethodReply::Kind::Success) co_return OnDeviceModelAvailability::unsupported;
    if (reply.value.kind() != ChannelValue::Kind::String) co_return OnDeviceModelAvailability::unknown;
    co_return parseAvailability(reply.value.toString());
}

wire::Question wireQuestion(const QString& id, const DecisionQuestion& question) {
    if (const auto* choice = std::get_if<ChoiceQuestion>(&question)) {
        wire::Question encoded{id, choice->instructions, true, {}};
        encoded.options.reserve(choice->options.size());
        for (const DecisionOption& option : choice->options)
            encoded.options.push_back({option.key, option.description});
        return encoded;
    }
    return {id, std::get<NoulQuestion>(question).instructions, false, {}};
}

QCoro::Task<DecisionResponse> evaluateOver(engine::MethodChannel channel, wire::EvaluateRequest request) {
    const ChannelValue arguments = wire::encodeEvaluateRequest(request);
    const MethodReply reply = co_await channel.call(wire::evaluate.toString(), arguments);
    switch (reply.kind) {
    case MethodReply::Kind::NotImplemented:
        throw OnDeviceModelUnavailableException(OnDeviceModelAvailability::unsupported);
    case MethodReply::Kind::Error:
        if (reply.error.code == wire::unavailableError) {
            const auto name =
                reply.error.message.isEmpty() ? std::nullopt : std::optional<QString>(reply.error.message);
            throw OnDeviceModelUnavailableException(parseAvailability(name));
        }
        throw OnDeviceDecisionFailedException(reply.error.message.isEmpty() ? reply.error.code
                                                                            : reply.error.message);
    case MethodReply::Kind::Success:
        break;
    }
    co_return DecisionResponse::fromChannel(reply.value);
}

QCoro::Task<DecisionResponse> noAnswers() {
    co_return DecisionResponse{};
}

// Holds the client until the answer is in, so a provider rebuilt meanwhile does not leave it dangling.
QCoro::Task<OnDeviceModelAvailability> askAvailability(std::shared_ptr<OnDeviceDecisionClient> client) {
    const auto availability = co_await client->availability();
    qCDebug(lcAiAssist).noquote() << "On-device model:" << availabilityName(availability);
    co_return availability;
}

} // namespace

QCoro::Task<OnDeviceModelAvailability> OnDeviceDecisionClient::availability() const {
    return availabilityOver(channel_);
}

QCoro::Task<DecisionResponse> OnDeviceDecisionClient::evaluate(OrderedJson context, DecisionSubjects subjects,
                                                               DecisionModel model) const {
    wire::EvaluateRequest request{decisionModelName(model), QString::fromUtf8(context.toJson()), {}};
    for (const auto& [id, subject] : subjects) {
        if (subject.questions.empty()) continue;
        wire::Subject encoded{id, QString::fromUtf8(subject.facts.toJson()), {}};
        encoded.questions.reserve(subject.questions.size());
        for (const auto& [questionId, question] : subject.questions)
            encoded.questions.push_back(wireQuestion(questionId, question));
        request.subjects.push_back(std::move(encoded));
    }
    if (request.subjects.empty()) return noAnswers();
    return evaluateOver(channel_, std::move(request));
}

const Provider<std::shared_ptr<OnDeviceDecisionClient>> onDeviceDecisionClientProvider{
    "onDeviceDecisionClientProvider",
    [](Ref& ref) { return std::make_shared<OnDeviceDecisionClient>(*ref.watch(binaryMessengerProvider)); }};

const FutureProvider<OnDeviceModelAvailability> onDeviceModelAvailabilityProvider{
    "onDeviceModelAvailabilityProvider",
    [](Ref& ref) { return askAvailability(ref.watch(onDeviceDecisionClientProvider)); },
    Lifetime::autoDispose};

const Provider<bool> onDeviceModelAvailableProvider{
    "onDeviceModelAvailableProvider",
    [](Ref& ref) {
        const auto* availability = ref.watch(onDeviceModelAvailabilityProvider).valueOrNull();
        return availability && *availability == OnDeviceModelAvailability::available;
    },
    Lifetime::autoDispose};

} // namespace orvel
