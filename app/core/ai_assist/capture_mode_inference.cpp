#include "app/core/ai_assist/capture_mode_inference.h"

#include "app/core/ai_assist/ai_assist_gate.h"
#include "app/core/ai_assist/ai_assist_log.h"
#include "app/core/ai_assist/on_device_decision_client.h"
#include "app/core/ai_assist/time_budget.h"
#include "app/core/async/exception_message.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/timer.h"

#include <QDebug>
#include <QLoggingCategory>

namespace orvel {

namespace {

const QString modeQuestion = QStringLiteral("mode");

QString pinDescription(const std::optional<QString>& title) {
    QString text = QStringLiteral("An addition to the work already in progress");
    if (title) text += QStringLiteral(" on \"") + *title + u'"';
    return text +
           QStringLiteral(" — a finding, a decision, a dead end, or the next step in that same piece of "
                          "work. It reads as a continuation of something, not as a new standalone item.");
}

} // namespace

CaptureModeSuggestion CaptureModeSuggestion::from(std::optional<CaptureMode> mode, double certainty) {
    if (!mode || certainty < threshold) return {};
    return {mode};
}

bool isWorthClassifying(const QString& text) {
    return text.trimmed().size() >= 8;
}

std::optional<CaptureModeRequest> CaptureModeRequest::build(const QString& text,
                                                            const CaptureModeSignals& cues) {
    const QString trimmed = text.trimmed();
    if (!isWorthClassifying(trimmed)) return std::nullopt;
    std::vector<DecisionOption> options{
        {QStringLiteral("note"),
         QStringLiteral(
             "A thought, fact, reference, or piece of knowledge worth keeping. It records something "
             "rather than asking for anything to be done. Explanations, snippets, and things learned "
             "are notes.")},
        {QStringLiteral("task"),
         QStringLiteral(
             "Something the user intends to do. It names an action with a doer and a point at which it "
             "is finished — fixing, calling, sending, reviewing, following up.")},
    };
    if (cues.pinPossible)
        options.push_back({QStringLiteral("pin"), pinDescription(cues.workInProgressTitle)});
    const QString instructions =
        cues.pinPossible
            ? QStringLiteral(
                  "The user typed this into a quick-capture box. Is it a note to keep, a task to do, or "
                  "an addition to the work already in progress?")
            : QStringLiteral(
                  "The user typed this into a quick-capture box. Is it a note to keep or a task to do?");

    CaptureModeRequest request;
    request.context = cues.workInProgressTitle
                          ? OrderedJson::object({{"work_in_progress", *cues.workInProgressTitle}})
                          : OrderedJson::object({});
    request.subjects.emplace_back(modeQuestion,
                                  DecisionSubject{OrderedJson::object({{"capture_text", trimmed}}),
                                                  {{modeQuestion, ChoiceQuestion{instructions, options}}}});
    return request;
}

namespace {

QCoro::Task<CaptureModeSuggestion> classifyCaptureWith(std::shared_ptr<OnDeviceDecisionClient> client,
                                                       QString text, CaptureModeSignals cues) {
    const std::optional<CaptureModeRequest> request = CaptureModeRequest::build(text, cues);
    if (!request) co_return CaptureModeSuggestion();
    try {
        const DecisionResponse response =
            co_await client->evaluate(request->context, request->subjects, DecisionModel::contentTagging);
        const ChoiceAnswer* answer = response.choice(modeQuestion);
        if (!answer) co_return CaptureModeSuggestion();
        // Only a mode that was offered: "pin" without a running timer names nothing to attach to.
        std::optional<CaptureMode> mode;
        const auto& options =
            std::get<ChoiceQuestion>(request->subjects.front().second.questions.front().second).options;
        for (const DecisionOption& option : options)
            if (option.key == answer->choice) mode = captureModeFromName(option.key);
        co_return CaptureModeSuggestion::from(mode, certaintyValue(answer->certainty));
    } catch (const OnDeviceDecisionException& e) {
        qCDebug(lcAiAssist).noquote() << "Capture mode inference unavailable: " + e.message();
    }
    co_return CaptureModeSuggestion();
}

} // namespace

OnDeviceCaptureModeClassifier::OnDeviceCaptureModeClassifier(std::shared_ptr<OnDeviceDecisionClient> client)
    : client_(std::move(client)) {}

QCoro::Task<CaptureModeSuggestion> OnDeviceCaptureModeClassifier::classify(QString text,
                                                                           CaptureModeSignals cues) {
    return classifyCaptureWith(client_, std::move(text), std::move(cues));
}

struct CaptureModeInferenceService::Parts {
    std::shared_ptr<AiAssistGate> gate;
    std::shared_ptr<CaptureModeClassifier> classifier;
    std::shared_ptr<TasksDao> tasks;
};

namespace {

using Parts = CaptureModeInferenceService::Parts;

QCoro::Task<CaptureModeSignals> signalsFor(std::shared_ptr<const Parts> parts, CaptureContext context) {
    if (!context.taskId) co_return CaptureModeSignals();
    const std::optional<Task> task = co_await parts->tasks->getTaskById(*context.taskId);
    if (!task) co_return CaptureModeSignals();
    co_return CaptureModeSignals{true, task->title};
}

QCoro::Task<CaptureModeSuggestion> signalsThenClassify(std::shared_ptr<const Parts> parts, QString text,
                                                       CaptureContext context) {
    CaptureModeSignals cues = co_await signalsFor(parts, std::move(context));
    co_return co_await parts->classifier->classify(std::move(text), std::move(cues));
}

QCoro::Task<CaptureModeSuggestion> suggestWith(std::shared_ptr<const Parts> parts, QString text,
                                               CaptureContext context) {
    if (!parts->gate) co_return CaptureModeSuggestion();
    auto gated =
        parts->gate->run<CaptureModeSuggestion>(AiFeature::captureModeInference, [parts, text, context]() {
            return signalsThenClassify(parts, text, context);
        });
    const auto result = co_await withinBudget(std::move(gated), CaptureModeInferenceService::budget);
    co_return result&&* result ? **result : CaptureModeSuggestion();
}

} // namespace

CaptureModeInferenceService::CaptureModeInferenceService(std::shared_ptr<AiAssistGate> gate,
                                                         std::shared_ptr<CaptureModeClassifier> classifier,
                                                         std::shared_ptr<TasksDao> tasks)
    : parts_(std::make_shared<const Parts>(Parts{std::move(gate), std::move(classifier), std::move(tasks)})) {
}

bool CaptureModeInferenceService::isEnabled() const {
    return parts_->gate && parts_->gate->isEnabled(AiFeature::captureModeInference);
}

QCoro::Task<CaptureModeSuggestion> CaptureModeInferenceService::suggest(QString text,
                                                                        CaptureContext context) {
    return suggestWith(parts_, std::move(text), std::move(context));
}

struct CaptureModeInferenceController::State {
    std::shared_ptr<CaptureModeInferenceService> service;
    CaptureContext context;
    std::function<void(CaptureMode)> onSuggestion;
    std::chrono::milliseconds debounce;
    Timer pending;
    std::optional<QString> lastSent;
    int generation = 0;
    bool userChose = false;
    bool disposed = false;

    bool stopped() const { return userChose || disposed; }
};

namespace {

using ControllerState = CaptureModeInferenceController::State;

QCoro::Task<void> classifyText(std::shared_ptr<ControllerState> state, QString text) {
    if (state->stopped()) co_return;
    state->lastSent = text;
    const int generation = ++state->generation;
    CaptureModeSuggestion answer;
    try {
        answer = co_await state->service->suggest(text, state->context);
    } catch (...) {
        qCDebug(lcAiAssist).noquote()
            << "Capture mode inference unavailable: " + exceptionDetails(std::current_exception());
        co_return;
    }
    // The user's own choice, a closed palette and a newer question all outrank this answer.
    if (state->stopped() || state->generation != generation) co_return;
    if (answer.mode && state->onSuggestion) state->onSuggestion(*answer.mode);
}

} // namespace

CaptureModeInferenceController::CaptureModeInferenceController(
    std::shared_ptr<CaptureModeInferenceService> service, CaptureContext context,
    std::function<void(CaptureMode)> onSuggestion, std::chrono::milliseconds debounce)
    : state_(std::make_shared<State>()) {
    state_->service = std::move(service);
    state_->context = std::move(context);
    state_->onSuggestion = std::move(onSuggestion);
    state_->debounce = debounce;
}

CaptureModeInferenceController::~CaptureModeInferenceController() {
    dispose();
}

void CaptureModeInferenceController::textChanged(const QString& text) {
    State& state = *state_;
    if (state.stopped() || !state.service || !state.service->isEnabled()) return;
    const QString trimmed = text.trimmed();
    state.pending.cancel();
    if (!isWorthClassifying(trimmed) || trimmed == state.lastSent) return;
    std::weak_ptr<State> weak = state_;
    state.pending = Timer::singleShot(state.debounce, [weak, trimmed] {
        if (const std::shared_ptr<State> alive = weak.lock()) classifyText(alive, trimmed);
    });
}

void CaptureModeInferenceController::userChoseMode() {
    state_->userChose = true;
    state_->pending.cancel();
}

void CaptureModeInferenceController::dispose() {
    state_->disposed = true;
    state_->pending.cancel();
}

const Provider<std::shared_ptr<CaptureModeClassifier>> captureModeClassifierProvider{
    "captureModeClassifierProvider", [](Ref& ref) -> std::shared_ptr<CaptureModeClassifier> {
        return std::make_shared<OnDeviceCaptureModeClassifier>(ref.watch(onDeviceDecisionClientProvider));
    }};

const Provider<std::shared_ptr<CaptureModeInferenceService>> captureModeInferenceServiceProvider{
    "captureModeInferenceServiceProvider", [](Ref& ref) {
        return std::make_shared<CaptureModeInferenceService>(ref.watch(aiAssistGateProvider),
                                                             ref.watch(captureModeClassifierProvider),
                                                             ref.watch(tasksDaoProvider));
    }};

} // namespace orvel
