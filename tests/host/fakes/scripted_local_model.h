#pragma once

// A local model played from a script: its availability per use, its context size and token counts, and one
// outcome per generation in the order asked (content, a model error or any other failure), any of which
// it can hold until the test releases it. It keeps what it was asked.

#include "engine/completion.h"
#include "host/local_model/local_model.h"

#include <QHash>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <vector>

namespace orvel::test {

class ScriptedLocalModel final : public host::LocalModel {
public:
    using UseCase = host::ModelUseCase;

    struct Outcome {
        QJsonObject content;
        std::exception_ptr error; // thrown instead of answering, when set
        bool hold = false;        // answers only once released
    };
    static Outcome answer(QJsonObject content) { return {std::move(content), {}, false}; }
    static Outcome fails(host::LocalModelError::Kind kind,
                         const QString& message = QStringLiteral("scripted")) {
        return {{}, std::make_exception_ptr(host::LocalModelError(kind, message)), false};
    }
    template <typename Error> static Outcome throws(Error error) {
        return {{}, std::make_exception_ptr(std::move(error)), false};
    }
    static Outcome held(QJsonObject content) { return {std::move(content), {}, true}; }

    // What one generation was given.
    struct Generation {
        UseCase useCase;
        QString instructions;
        QString prompt;
        QByteArray schema;
        bool includeSchemaInPrompt = false;
        host::GenerationOptions options;
    };

    ~ScriptedLocalModel() override { releaseAll(); }

    host::ModelAvailability availability(UseCase useCase) const override {
        const auto found = availabilities.find(useCase);
        return found == availabilities.end() ? host::ModelAvailability::available : found->second;
    }
    std::optional<int> contextSize(UseCase) const override { return contextTokens; }
    QCoro::Task<std::optional<int>> countTokens(UseCase, QString text) override {
        countedTexts << text;
        if (countingFails) co_return std::nullopt;
        if (tokenCounts.contains(text)) co_return tokenCounts.value(text);
        co_return defaultTokenCount;
    }
    std::unique_ptr<host::LocalModelSession> openSession(UseCase useCase,
                                                         const QString& instructions) override {
        ++sessionsOpened;
        if (openSessionError) std::rethrow_exception(openSessionError);
        return std::make_unique<Session>(*this, useCase, instructions);
    }

    // Lets every held generation answer, in the order they were held.
    void releaseAll() {
        auto waiting = std::exchange(held_, {});
        for (auto& completion : waiting)
            completion.resolve(true);
    }
    int holding() const { return int(held_.size()); }

    // The script.
    std::map<UseCase, host::ModelAvailability> availabilities;
    std::optional<int> contextTokens;
    QHash<QString, int> tokenCounts;
    std::optional<int> defaultTokenCount;
    bool countingFails = false;
    std::deque<Outcome> outcomes; // one per generation; past the end, an empty object
    std::exception_ptr openSessionError;

    // What was asked.
    int sessionsOpened = 0;
    std::vector<Generation> generations;
    QStringList countedTexts;

private:
    class Session final : public host::LocalModelSession {
    public:
        Session(ScriptedLocalModel& model, UseCase useCase, QString instructions)
            : model_(model), useCase_(useCase), instructions_(std::move(instructions)) {}
        QCoro::Task<QJsonObject> generate(QString prompt, QByteArray schema, bool includeSchemaInPrompt,
                                          host::GenerationOptions options) override {
            model_.generations.push_back(
                {useCase_, instructions_, prompt, schema, includeSchemaInPrompt, options});
            Outcome outcome;
            if (!model_.outcomes.empty()) {
                outcome = std::move(model_.outcomes.front());
                model_.outcomes.pop_front();
            }
            if (outcome.hold) {
                engine::Completion<bool> released;
                model_.held_.push_back(released);
                co_await released;
            }
            if (outcome.error) std::rethrow_exception(outcome.error);
            co_return outcome.content;
        }

    private:
        ScriptedLocalModel& model_;
        UseCase useCase_;
        QString instructions_;
    };

    std::vector<engine::Completion<bool>> held_;
};

} // namespace orvel::test
