#pragma once

// While the user types into the quick-capture palette, guesses whether the text is a note, a task, or a
// pin on the work in progress. Only confident answers count, at most one question per pause in typing,
// and once the user picks a mode by hand nothing more is asked.

#include "app/core/ai_assist/on_device_decisions.h"
#include "app/core/database/capture_mode.h"
#include "app/core/json/ordered_json.h"
#include "app/core/state/provider.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

class AiAssistGate;
class OnDeviceDecisionClient;
class TasksDao;

// What the palette knows when it opens: the task whose timer runs, if any (a pin attaches to it).
struct CaptureContext {
    std::optional<QString> taskId;
};

// Whether a pin is possible, and the title of the work it would attach to.
struct CaptureModeSignals {
    bool pinPossible = false;
    std::optional<QString> workInProgressTitle;
};

// The mode to switch to, or none when the model was not sure enough.
struct CaptureModeSuggestion {
    std::optional<CaptureMode> mode;

    // Only answers at least this sure switch the palette: the model's "high".
    static constexpr double threshold = 0.85;
    static CaptureModeSuggestion from(std::optional<CaptureMode> mode, double certainty);
};

// At least 8 UTF-16 code units once the surrounding white space is trimmed.
bool isWorthClassifying(const QString& text);

struct CaptureModeRequest {
    OrderedJson context;
    DecisionSubjects subjects;

    // None for a text not worth classifying. "pin" is offered only when a pin is possible.
    static std::optional<CaptureModeRequest> build(const QString& text, const CaptureModeSignals& cues);
};

class CaptureModeClassifier {
public:
    virtual ~CaptureModeClassifier() = default;
    virtual QCoro::Task<CaptureModeSuggestion> classify(QString text, CaptureModeSignals cues) = 0;
};

// Asks the on-device model; a model that cannot run or fails suggests nothing, with one debug line.
class OnDeviceCaptureModeClassifier final : public CaptureModeClassifier {
public:
    explicit OnDeviceCaptureModeClassifier(std::shared_ptr<OnDeviceDecisionClient> client);
    QCoro::Task<CaptureModeSuggestion> classify(QString text, CaptureModeSignals cues) override;

private:
    std::shared_ptr<OnDeviceDecisionClient> client_;
};

class CaptureModeInferenceService {
public:
    // How long the palette waits for an answer; a later one is dropped.
    static constexpr std::chrono::milliseconds budget{1500};

    CaptureModeInferenceService(std::shared_ptr<AiAssistGate> gate,
                                std::shared_ptr<CaptureModeClassifier> classifier,
                                std::shared_ptr<TasksDao> tasks);
    virtual ~CaptureModeInferenceService() = default;

    virtual bool isEnabled() const;
    // No mode while the feature is off, past the budget, or when the model is unsure or unavailable.
    virtual QCoro::Task<CaptureModeSuggestion> suggest(QString text, CaptureContext context);

    struct Parts;

private:
    std::shared_ptr<const Parts> parts_;
};

// Follows the palette's text and reports a confident mode through the callback. One lives as long as one
// opening of the palette; the newest question wins, and older answers that come later are dropped.
class CaptureModeInferenceController {
public:
    CaptureModeInferenceController(std::shared_ptr<CaptureModeInferenceService> service,
                                   CaptureContext context, std::function<void(CaptureMode)> onSuggestion,
                                   std::chrono::milliseconds debounce = std::chrono::milliseconds(400));
    ~CaptureModeInferenceController();
    CaptureModeInferenceController(const CaptureModeInferenceController&) = delete;
    CaptureModeInferenceController& operator=(const CaptureModeInferenceController&) = delete;

    // Asks about the trimmed text once typing pauses for the debounce; never twice in a row for one text.
    void textChanged(const QString& text);
    // The user's choice stands: nothing more is asked, and an answer in flight is dropped.
    void userChoseMode();
    void dispose();

    struct State;

private:
    std::shared_ptr<State> state_;
};

extern const Provider<std::shared_ptr<CaptureModeClassifier>> captureModeClassifierProvider;
extern const Provider<std::shared_ptr<CaptureModeInferenceService>> captureModeInferenceServiceProvider;

} // namespace orvel
