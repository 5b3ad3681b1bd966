#pragma once

// The "on_device_decisions" channel: small structured questions about the user's items, answered by the
// on-device language model. The library asks; the host never calls the library on it.

#include "engine/method_channel.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <vector>

namespace orvel::protocol::on_device_decisions {

inline constexpr QStringView name = u"on_device_decisions";
inline QString channelName() {
    return engine::channelName(name);
}

// Library to host.
inline constexpr QStringView availability = u"availability"; // → an availability name (text)
inline constexpr QStringView evaluate = u"evaluate";         // an evaluate request → {"answers": {...}}
inline constexpr std::array libraryCalls{availability, evaluate};

// Error codes of evaluate: the model cannot run (the message is the availability name), the arguments are
// malformed, the run failed (the message says why).
inline constexpr QStringView unavailableError = u"unavailable";
inline constexpr QStringView invalidArgsError = u"invalidArgs";
inline constexpr QStringView failedError = u"failed";

// Availability names, as both ends spell them.
inline constexpr QStringView availableName = u"available";
inline constexpr QStringView unsupportedName = u"unsupported";
inline constexpr QStringView deviceNotEligibleName = u"deviceNotEligible";
// The user has not turned the system's on-device model on. The name stays what the native ends send.
inline constexpr QStringView modelNotEnabledName = u"appleIntelligenceNotEnabled";
inline constexpr QStringView modelNotReadyName = u"modelNotReady";
inline constexpr QStringView unknownName = u"unknown";

// Keys of the request and of the response.
inline constexpr QStringView modelKey = u"model";
inline constexpr QStringView contextKey = u"context";
inline constexpr QStringView subjectsKey = u"subjects";
inline constexpr QStringView idKey = u"id";
inline constexpr QStringView factsKey = u"facts";
inline constexpr QStringView questionsKey = u"questions";
inline constexpr QStringView typeKey = u"type";
inline constexpr QStringView instructionsKey = u"instructions";
inline constexpr QStringView optionsKey = u"options";
inline constexpr QStringView keyKey = u"key";
inline constexpr QStringView descriptionKey = u"description";
inline constexpr QStringView answersKey = u"answers";
inline constexpr QStringView certaintyKey = u"certainty";
inline constexpr QStringView choiceKey = u"choice";
inline constexpr QStringView holdsKey = u"holds";

// The models a request picks; any other name reads as the general one.
inline constexpr QStringView generalModel = u"general";
inline constexpr QStringView contentTaggingModel = u"contentTagging";

// The certainties of an answer, surest first.
inline constexpr std::array certainties{QStringView(u"high"), QStringView(u"medium"), QStringView(u"low")};

// Question and answer types: one of given options, or a yes/no question ("noul").
inline constexpr QStringView choiceType = u"choice";
inline constexpr QStringView noulType = u"noul";

struct Option {
    QString key;
    QString description;
    bool operator==(const Option&) const = default;
};

struct Question {
    QString id;
    QString instructions;
    bool isChoice = false;
    std::vector<Option> options; // only for a choice question
    bool operator==(const Question&) const = default;
};

struct Subject {
    QString id;
    QString facts; // JSON text
    std::vector<Question> questions;
    bool operator==(const Subject&) const = default;
};

struct EvaluateRequest {
    QString model;   // "general" or "contentTagging"
    QString context; // JSON text of an object
    std::vector<Subject> subjects;
    bool operator==(const EvaluateRequest&) const = default;
};

// The argument map of evaluate, keys in the order above.
engine::ChannelValue encodeEvaluateRequest(const EvaluateRequest& request);

// The arguments of evaluate as the host reads them. None when they are not a map with text keys holding a
// text "context" and a list "subjects". Below that the reading forgives, keeping what is left in the order
// received: an option without a text key or description is dropped; so is a question that is not such a
// map, lacks a text id, instructions or type, has another type or is a choice left without options; so is
// a subject that is not such a map, lacks a text id or facts, or is left without questions. A missing
// "model" is the general one.
std::optional<EvaluateRequest> decodeEvaluateRequest(const engine::ChannelValue& arguments);

} // namespace orvel::protocol::on_device_decisions
