#pragma once

// The questions the on-device language model answers, its answers, and what can go wrong asking. Every
// suggestion that uses the model asks a few small structured questions about one or more subjects: each
// answered with one of given options or with yes/no, and a certainty.

#include "app/core/json/ordered_json.h"
#include "engine/channel_value.h"

#include <QHash>
#include <QString>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

namespace orvel {

// Which of the system's models judges: `contentTagging` sorts short texts into given labels, `general`
// judges structured facts.
enum class DecisionModel { general, contentTagging };
QString decisionModelName(DecisionModel model);

struct DecisionOption {
    QString key;
    QString description;
};

// One of the options, by key.
struct ChoiceQuestion {
    QString instructions;
    std::vector<DecisionOption> options;
};

// Whether the statement of the instructions holds.
struct NoulQuestion {
    QString instructions;
};

using DecisionQuestion = std::variant<ChoiceQuestion, NoulQuestion>;

// What is known about one subject, and the questions about it by id, in the order they are asked. Question
// ids must be unique across all subjects of one request: the answers come back keyed by them alone.
struct DecisionSubject {
    OrderedJson facts;
    std::vector<std::pair<QString, DecisionQuestion>> questions;
};

// The subjects of one request by the caller's id, in order.
using DecisionSubjects = std::vector<std::pair<QString, DecisionSubject>>;

// Every threshold of the suggestions is set against these values: low 0.6, medium 0.75, high 0.9.
enum class DecisionCertainty { low, medium, high };
double certaintyValue(DecisionCertainty certainty);
// None for any text but the three names.
std::optional<DecisionCertainty> parseDecisionCertainty(const QString& name);

struct ChoiceAnswer {
    DecisionCertainty certainty = DecisionCertainty::low;
    QString choice; // the chosen option's key, not necessarily one that was offered
};

struct NoulAnswer {
    DecisionCertainty certainty = DecisionCertainty::low;
    bool holds = false;
    // How likely the statement holds: the certainty's value when it holds, 1 minus it when not.
    double probability() const;
};

using DecisionAnswer = std::variant<ChoiceAnswer, NoulAnswer>;

DecisionCertainty certaintyOf(const DecisionAnswer& answer);
// None for an answer map without a known certainty, of an unknown type, or whose value has the wrong kind.
std::optional<DecisionAnswer> decisionAnswerFromChannel(const engine::ChannelValue& value);

struct DecisionResponse {
    QHash<QString, DecisionAnswer> answers;

    // The choice answer under the question id; null when there is none or it is a yes/no answer.
    const ChoiceAnswer* choice(const QString& questionId) const;

    // The answers of an evaluate reply; a reply without an "answers" map is empty, and answers that do
    // not decode are skipped.
    static DecisionResponse fromChannel(const engine::ChannelValue& reply);
};

// Whether the on-device model can run here, and if not, why not.
enum class OnDeviceModelAvailability {
    available,
    unsupported,
    deviceNotEligible,
    modelNotEnabled, // the user has not turned the model on
    modelNotReady,
    unknown,
};
QString availabilityName(OnDeviceModelAvailability availability);
// Unknown for none and for any name the other end may add.
OnDeviceModelAvailability parseAvailability(const std::optional<QString>& name);

// A question to the model that got no answer. Callers log what() as one debug line and go on as if the
// model had nothing to say; none of these reaches the user.
class OnDeviceDecisionException : public std::runtime_error {
public:
    // what() is the type name, ": " and the message.
    OnDeviceDecisionException(const char* typeName, const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

class OnDeviceModelUnavailableException : public OnDeviceDecisionException {
public:
    explicit OnDeviceModelUnavailableException(OnDeviceModelAvailability availability);
    OnDeviceModelAvailability availability() const { return availability_; }

private:
    OnDeviceModelAvailability availability_;
};

class OnDeviceDecisionFailedException : public OnDeviceDecisionException {
public:
    explicit OnDeviceDecisionFailedException(const QString& message);
};

} // namespace orvel
