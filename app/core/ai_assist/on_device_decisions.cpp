#include "app/core/ai_assist/on_device_decisions.h"

#include "engine/protocol/on_device_decisions.h"

namespace orvel {

namespace wire = protocol::on_device_decisions;
using engine::ChannelValue;

QString decisionModelName(DecisionModel model) {
    switch (model) {
    case DecisionModel::contentTagging:
        return QStringLiteral("contentTagging");
    case DecisionModel::general:
        break;
    }
    return QStringLiteral("general");
}

double certaintyValue(DecisionCertainty certainty) {
    switch (certainty) {
    case DecisionCertainty::low:
        return 0.6;
    case DecisionCertainty::medium:
        return 0.75;
    case DecisionCertainty::high:
        return 0.9;
    }
    return 0;
}

std::optional<DecisionCertainty> parseDecisionCertainty(const QString& name) {
    if (name == QLatin1String("low")) return DecisionCertainty::low;
    if (name == QLatin1String("medium")) return DecisionCertainty::medium;
    if (name == QLatin1String("high")) return DecisionCertainty::high;
    return std::nullopt;
}

double NoulAnswer::probability() const {
    const double value = certaintyValue(certainty);
    return holds ? value : 1 - value;
}

DecisionCertainty certaintyOf(const DecisionAnswer& answer) {
    return std::visit([](const auto& a) { return a.certainty; }, answer);
}

namespace {

// The text of a map value, when it is text.
std::optional<QString> textAt(const ChannelValue& map, QStringView key) {
    const ChannelValue* value = map.find(key);
    if (!value || value->kind() != ChannelValue::Kind::String) return std::nullopt;
    return value->toString();
}

// The text form of an answer's key: the model's side may send numbers for ids that look like them.
std::optional<QString> keyText(const ChannelValue& key) {
    switch (key.kind()) {
    case ChannelValue::Kind::String:
        return key.toString();
    case ChannelValue::Kind::Int32:
    case ChannelValue::Kind::Int64:
        return QString::number(key.toInt());
    case ChannelValue::Kind::Double:
        return QString::number(key.toDouble());
    case ChannelValue::Kind::Bool:
        return key.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<DecisionAnswer> decisionAnswerFromChannel(const ChannelValue& value) {
    if (value.kind() != ChannelValue::Kind::Map) return std::nullopt;
    const auto certaintyName = textAt(value, wire::certaintyKey);
    const auto certainty = certaintyName ? parseDecisionCertainty(*certaintyName) : std::nullopt;
    if (!certainty) return std::nullopt;
    const auto type = textAt(value, wire::typeKey);
    if (type == wire::choiceType) {
        const auto choice = textAt(value, wire::choiceKey);
        if (!choice) return std::nullopt;
        return ChoiceAnswer{*certainty, *choice};
    }
    if (type == wire::noulType) {
        const ChannelValue* holds = value.find(wire::holdsKey);
        if (!holds || holds->kind() != ChannelValue::Kind::Bool) return std::nullopt;
        return NoulAnswer{*certainty, holds->toBool()};
    }
    return std::nullopt;
}

const ChoiceAnswer* DecisionResponse::choice(const QString& questionId) const {
    const auto found = answers.constFind(questionId);
    return found == answers.constEnd() ? nullptr : std::get_if<ChoiceAnswer>(&*found);
}

DecisionResponse DecisionResponse::fromChannel(const ChannelValue& reply) {
    DecisionResponse response;
    if (reply.kind() != ChannelValue::Kind::Map) return response;
    const ChannelValue* answers = reply.find(wire::answersKey);
    if (!answers || answers->kind() != ChannelValue::Kind::Map) return response;
    for (const auto& [key, value] : answers->toMap()) {
        const auto id = keyText(key);
        if (!id) continue;
        if (auto answer = decisionAnswerFromChannel(value)) response.answers.insert(*id, std::move(*answer));
    }
    return response;
}

QString availabilityName(OnDeviceModelAvailability availability) {
    switch (availability) {
    case OnDeviceModelAvailability::available:
        return wire::availableName.toString();
    case OnDeviceModelAvailability::unsupported:
        return wire::unsupportedName.toString();
    case OnDeviceModelAvailability::deviceNotEligible:
        return wire::deviceNotEligibleName.toString();
    case OnDeviceModelAvailability::modelNotEnabled:
        return wire::modelNotEnabledName.toString();
    case OnDeviceModelAvailability::modelNotReady:
        return wire::modelNotReadyName.toString();
    case OnDeviceModelAvailability::unknown:
        break;
    }
    return wire::unknownName.toString();
}

OnDeviceModelAvailability parseAvailability(const std::optional<QString>& name) {
    if (!name) return OnDeviceModelAvailability::unknown;
    for (const auto availability :
         {OnDeviceModelAvailability::available, OnDeviceModelAvailability::unsupported,
          OnDeviceModelAvailability::deviceNotEligible, OnDeviceModelAvailability::modelNotEnabled,
          OnDeviceModelAvailability::modelNotReady}) {
        if (*name == availabilityName(availability)) return availability;
    }
    return OnDeviceModelAvailability::unknown;
}

OnDeviceDecisionException::OnDeviceDecisionException(const char* typeName, const QString& message)
    : std::runtime_error((QLatin1String(typeName) + QStringLiteral(": ") + message).toStdString()),
      message_(message) {}

OnDeviceModelUnavailableException::OnDeviceModelUnavailableException(OnDeviceModelAvailability availability)
    : OnDeviceDecisionException(
          "OnDeviceModelUnavailableException",
          QStringLiteral("The on-device model is unavailable (%1).").arg(availabilityName(availability))),
      availability_(availability) {}

OnDeviceDecisionFailedException::OnDeviceDecisionFailedException(const QString& message)
    : OnDeviceDecisionException("OnDeviceDecisionFailedException", message) {}

} // namespace orvel
