#include "app/core/ai_assist/action_item_triage.h"

#include "app/core/ai_assist/ai_assist_settings.h"

namespace orvel {

QString actionItemDismissalLabel(ActionItemDismissalReason reason) {
    switch (reason) {
    case ActionItemDismissalReason::notActionable:
        return QStringLiteral("Not a task");
    case ActionItemDismissalReason::notYours:
        return QStringLiteral("Someone else's");
    }
    return {};
}

ActionItemTriageService::ActionItemTriageService(std::function<bool()> enabled)
    : enabled_(std::move(enabled)) {}

bool ActionItemTriageService::isEnabled() const {
    return enabled_ && enabled_();
}

QCoro::Task<QHash<QString, ActionItemVerdict>>
ActionItemTriageService::triage(std::vector<ExtractedCandidate>, std::optional<Meeting>) {
    co_return QHash<QString, ActionItemVerdict>();
}

const Provider<std::shared_ptr<ActionItemTriageService>> actionItemTriageServiceProvider{
    "actionItemTriageServiceProvider", [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        // The switch is read when asked, and only while the container lives.
        auto alive = std::make_shared<bool>(true);
        ref.onDispose([alive] { *alive = false; });
        return std::make_shared<ActionItemTriageService>([container, alive] {
            return *alive &&
                   container->read(isAiFeatureEnabledProvider(AiFeature::meetingActionItemFiltering));
        });
    }};

} // namespace orvel
