#pragma once

// The host's one on-device language model: the decisions channel and meeting summaries both ask it. No
// runtime for such a model ships with this desktop, so Orvel's own model says it cannot run; tests play one
// from a script, and a real one (a local model server, say) would come in behind the same interface.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace orvel::host {

// What a model is used for: judgements over structured facts, or sorting short texts into given labels.
enum class ModelUseCase { general, contentTagging };

// Whether a model can answer now, or why not.
enum class ModelAvailability {
    available,
    deviceNotEligible, // this computer cannot run it
    notEnabled,        // the user has not turned it on
    notReady,          // not yet downloaded or prepared
    otherReason,
};

// How a generation picks its tokens; what is not set is the model's own default.
struct GenerationOptions {
    bool greedy = false; // always the likeliest token, so the same prompt gives the same answer
    std::optional<double> temperature;
    std::optional<int> maximumResponseTokens;
    bool operator==(const GenerationOptions&) const = default;
};

// A failure of the model while it answers.
class LocalModelError : public std::runtime_error {
public:
    enum class Kind {
        assetsUnavailable, // its files went missing or are still being fetched
        rateLimited,
        contextOverflow, // the instructions and prompt do not fit its context
        other,
    };
    LocalModelError(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString()), kind(kind) {}
    Kind kind;
};

// One conversation with the model under fixed instructions.
class LocalModelSession {
public:
    virtual ~LocalModelSession() = default;
    // One structured answer to the prompt: a JSON object that follows the schema (a JSON Schema document).
    // The model works off the main thread and the task resumes on it. Throws LocalModelError.
    virtual QCoro::Task<QJsonObject> generate(QString prompt, QByteArray schema, bool includeSchemaInPrompt,
                                              GenerationOptions options) = 0;
};

class LocalModel {
public:
    virtual ~LocalModel() = default;
    // At once, without asking the model to load.
    virtual ModelAvailability availability(ModelUseCase useCase) const = 0;
    // The model's context in tokens, where it says.
    virtual std::optional<int> contextSize(ModelUseCase useCase) const = 0;
    // How many tokens the text takes as a prompt; none when counting failed.
    virtual QCoro::Task<std::optional<int>> countTokens(ModelUseCase useCase, QString text) = 0;
    // A fresh session with the instructions, sharing nothing with any other.
    virtual std::unique_ptr<LocalModelSession> openSession(ModelUseCase useCase,
                                                           const QString& instructions) = 0;
};

// Orvel's own: no model can run on this computer, for any use.
std::unique_ptr<LocalModel> nullLocalModel();

} // namespace orvel::host
