#include "host/decisions/decision_engine.h"

#include "engine/protocol/payload.h"
#include "host/decisions/decision_prompt.h"
#include "host/decisions/decision_schema.h"
#include "host/decisions/decisions_log.h"
#include "host/system/idle_inhibitor.h"

#include <QLoggingCategory>
#include <algorithm>

namespace orvel::host {

namespace on_device_decisions_contract = protocol::on_device_decisions;
using engine::ChannelValue;

namespace {

ModelUseCase useCaseOf(const QString& model) {
    return model == on_device_decisions_contract::contentTaggingModel ? ModelUseCase::contentTagging
                                                                      : ModelUseCase::general;
}

// A question id answered again, by a later subject, takes the later answer.
void merge(engine::ChannelMap& answers, engine::ChannelMap subjectAnswers) {
    for (auto& [id, answer] : subjectAnswers) {
        const auto same = std::find_if(answers.begin(), answers.end(),
                                       [&](const auto& entry) { return entry.first == id; });
        if (same != answers.end())
            same->second = std::move(answer);
        else
            answers.emplace_back(std::move(id), std::move(answer));
    }
}

void skipSubject(const char* why) {
    qCInfo(lcDecisions).noquote() << QStringLiteral("Skipped decision subject: ") + QString::fromUtf8(why);
}

} // namespace

QString availabilityName(ModelAvailability availability) {
    switch (availability) {
    case ModelAvailability::available:
        return on_device_decisions_contract::availableName.toString();
    case ModelAvailability::deviceNotEligible:
        return on_device_decisions_contract::deviceNotEligibleName.toString();
    case ModelAvailability::notEnabled:
        return on_device_decisions_contract::modelNotEnabledName.toString();
    case ModelAvailability::notReady:
        return on_device_decisions_contract::modelNotReadyName.toString();
    case ModelAvailability::otherReason:
        break;
    }
    return on_device_decisions_contract::unknownName.toString();
}

DecisionEngine::DecisionEngine(std::shared_ptr<LocalModel> model, QDBusConnection bus)
    : model_(std::move(model)), bus_(std::move(bus)) {}

QString DecisionEngine::overallAvailability() const {
    for (const ModelUseCase useCase : {ModelUseCase::general, ModelUseCase::contentTagging}) {
        const ModelAvailability availability = model_->availability(useCase);
        if (availability != ModelAvailability::available) return availabilityName(availability);
    }
    return on_device_decisions_contract::availableName.toString();
}

QCoro::Task<ChannelValue> DecisionEngine::evaluate(DecisionRequest request) const {
    // Held by the run: the engine may go while a generation is awaited.
    const std::shared_ptr<LocalModel> model = model_;
    const ModelUseCase useCase = useCaseOf(request.model);
    const ModelAvailability availability = model->availability(useCase);
    if (availability != ModelAvailability::available)
        throw DecisionError(on_device_decisions_contract::unavailableError.toString(),
                            availabilityName(availability));

    const IdleInhibitor activity(bus_, QStringLiteral("Answering AI Assist decisions"));
    // Greedy: the same question about the same subject gets the same answer.
    const GenerationOptions options{.greedy = true};
    engine::ChannelMap answers;
    for (const DecisionSubject& subject : request.subjects) {
        const QByteArray schema = DecisionSchema::build(subject);
        const std::unique_ptr<LocalModelSession> session =
            model->openSession(useCase, DecisionPrompt::instructions);
        const QString prompt = DecisionPrompt::text(request.context, subject);
        std::optional<QJsonObject> content;
        try {
            content = co_await session->generate(prompt, schema, /*includeSchemaInPrompt=*/true, options);
        } catch (const LocalModelError& error) {
            if (error.kind == LocalModelError::Kind::assetsUnavailable)
                throw DecisionError(on_device_decisions_contract::unavailableError.toString(),
                                    on_device_decisions_contract::modelNotReadyName.toString());
            if (error.kind == LocalModelError::Kind::rateLimited)
                throw DecisionError(on_device_decisions_contract::failedError.toString(),
                                    QStringLiteral("The on-device model is rate limited."));
            skipSubject(error.what());
        } catch (const std::exception& error) {
            skipSubject(error.what());
        }
        if (content) merge(answers, DecisionSchema::read(*content, subject));
    }
    co_return protocol::MapBuilder()
        .put(on_device_decisions_contract::answersKey, ChannelValue(std::move(answers)))
        .build();
}

} // namespace orvel::host
