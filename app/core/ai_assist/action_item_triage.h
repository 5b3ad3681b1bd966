#pragma once

#include "app/core/ai_assist/action_item_triage_request.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/state/provider.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class AiAssistGate;
class CalendarAccountsDao;
class OnDeviceDecisionClient;
class ProjectsDao;

// How likely an item is real work and the user's own (0 to 1), and how soon it is wanted with how much
// certainty (0 when the model gave no usable urgency).
struct ActionItemVerdict {
    double actionability = 0;
    double ownership = 1;
    ActionItemUrgency urgency = ActionItemUrgency::whenever;
    double urgencyCertainty = 0;
    bool operator==(const ActionItemVerdict&) const = default;
};

// Below `actionable` an item is not a task, below `mine` it is someone else's; an urgency counts from
// `urgency` certainty up.
struct ActionItemTriageThresholds {
    double actionable = 0.5;
    double mine = 0.5;
    double urgency = 0.7;
};

enum class ActionItemDismissalReason { notActionable, notYours };

// "Not a task", "Someone else's".
QString actionItemDismissalLabel(ActionItemDismissalReason reason);

using ActionItemVerdicts = QHash<QString, ActionItemVerdict>;

// Judges items against a meeting's context; items it has no verdict for are absent.
class ActionItemTriageClassifier {
public:
    virtual ~ActionItemTriageClassifier() = default;
    virtual QCoro::Task<ActionItemVerdicts> triage(TriageContext context,
                                                   std::vector<ExtractedCandidate> candidates) = 0;
};

// Asks the on-device model. A model that cannot run or fails gives no verdicts, with one debug line.
class OnDeviceActionItemTriageClassifier final : public ActionItemTriageClassifier {
public:
    explicit OnDeviceActionItemTriageClassifier(std::shared_ptr<OnDeviceDecisionClient> client);
    QCoro::Task<ActionItemVerdicts> triage(TriageContext context,
                                           std::vector<ExtractedCandidate> candidates) override;

private:
    std::shared_ptr<OnDeviceDecisionClient> client_;
};

// The classifier over the app's decision client.
extern const Provider<std::shared_ptr<ActionItemTriageClassifier>> actionItemTriageClassifierProvider;

// Judges a meeting's action items before they become tasks, when action-item filtering is on. The user is
// known by the calendar accounts' names and by their own entries in the meeting's attendee list.
class ActionItemTriageService {
public:
    struct Sources {
        std::shared_ptr<AiAssistGate> gate;
        std::shared_ptr<ActionItemTriageClassifier> classifier;
        std::shared_ptr<CalendarAccountsDao> calendarAccounts;
        std::shared_ptr<ProjectsDao> projects;
    };

    // How long the action items wait for their verdicts: a native end that never answers must not hold
    // back the tasks. The model judges the 20 items of one request one by one, well within it.
    static constexpr std::chrono::milliseconds longestWait{120000};

    explicit ActionItemTriageService(Sources sources);
    virtual ~ActionItemTriageService() = default;

    // Whether action-item filtering is switched on.
    virtual bool isEnabled() const;
    // Verdicts by candidate id; an id may be missing. Empty without candidates, while the feature is off,
    // when the model fails and when it does not answer within longestWait (a late answer is dropped).
    virtual QCoro::Task<ActionItemVerdicts> triage(std::vector<ExtractedCandidate> candidates,
                                                   std::optional<Meeting> meeting);

private:
    std::shared_ptr<const Sources> sources_;
};

// What the model is told about the meeting and the user: names from the calendar accounts (display name,
// then the address's local part) and the user's own attendee entries; the meeting's project by name.
QCoro::Task<TriageContext> actionItemTriageContext(std::shared_ptr<CalendarAccountsDao> calendarAccounts,
                                                   std::shared_ptr<ProjectsDao> projects,
                                                   std::optional<Meeting> meeting);

// The app's triage service; on while the AI assist switch and action-item filtering are on.
extern const Provider<std::shared_ptr<ActionItemTriageService>> actionItemTriageServiceProvider;

} // namespace orvel
