#pragma once

#include "app/core/database/tables/meetings.h"
#include "app/core/state/provider.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// One action item offered for triage; the caller numbers them "0", "1", ... in extraction order.
struct ExtractedCandidate {
    QString id;
    QString text;
};

enum class ActionItemUrgency { immediate, soon, whenever };

// How likely an item is real work and the user's own (0 to 1), and how soon it is wanted with how much
// certainty (0 when the model gave no usable urgency).
struct ActionItemVerdict {
    double actionability = 0;
    double ownership = 1;
    ActionItemUrgency urgency = ActionItemUrgency::whenever;
    double urgencyCertainty = 0;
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

// Judges a meeting's action items before they become tasks. This build has no on-device model, so there
// are no verdicts and every item is kept; a model-backed service takes its place.
class ActionItemTriageService {
public:
    explicit ActionItemTriageService(std::function<bool()> enabled);
    virtual ~ActionItemTriageService() = default;

    // Whether action-item filtering is switched on.
    virtual bool isEnabled() const;
    // Verdicts by candidate id; an id may be missing, and a failure gives none.
    virtual QCoro::Task<QHash<QString, ActionItemVerdict>> triage(std::vector<ExtractedCandidate> candidates,
                                                                  std::optional<Meeting> meeting);

private:
    std::function<bool()> enabled_;
};

// The app's triage service; on while the AI assist switch and action-item filtering are on.
extern const Provider<std::shared_ptr<ActionItemTriageService>> actionItemTriageServiceProvider;

} // namespace orvel
