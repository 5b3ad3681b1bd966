#include "app/core/ai_assist/action_item_triage.h"

#include "app/core/ai_assist/ai_assist_gate.h"
#include "app/core/ai_assist/ai_assist_log.h"
#include "app/core/ai_assist/on_device_decision_client.h"
#include "app/core/ai_assist/time_budget.h"
#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/database_provider.h"

#include <QDebug>
#include <QLoggingCategory>
#include <variant>

namespace orvel {

namespace {

using Sources = ActionItemTriageService::Sources;

const NoulAnswer* noulAnswer(const DecisionResponse& response, const QString& questionId) {
    const auto found = response.answers.constFind(questionId);
    return found == response.answers.constEnd() ? nullptr : std::get_if<NoulAnswer>(&*found);
}

std::optional<ActionItemVerdict> verdictFor(const DecisionResponse& response, const QString& id,
                                            bool asksOwnership) {
    const NoulAnswer* actionable = noulAnswer(response, id + QStringLiteral(".actionable"));
    if (!actionable) return std::nullopt;
    ActionItemVerdict verdict;
    verdict.actionability = actionable->probability();
    if (asksOwnership) {
        const NoulAnswer* mine = noulAnswer(response, id + QStringLiteral(".mine"));
        if (!mine) return std::nullopt;
        verdict.ownership = mine->probability();
    } else {
        verdict.ownership = 1.0;
    }
    // No usable urgency reads as "soon" that nobody is sure of, so no priority follows from it.
    verdict.urgency = ActionItemUrgency::soon;
    verdict.urgencyCertainty = 0.0;
    if (const ChoiceAnswer* urgency = response.choice(id + QStringLiteral(".urgency"))) {
        if (const std::optional<ActionItemUrgency> named = parseActionItemUrgency(urgency->choice)) {
            verdict.urgency = *named;
            verdict.urgencyCertainty = certaintyValue(urgency->certainty);
        }
    }
    return verdict;
}

QCoro::Task<ActionItemVerdicts> classifyWith(std::shared_ptr<OnDeviceDecisionClient> client,
                                             TriageContext context,
                                             std::vector<ExtractedCandidate> candidates) {
    ActionItemVerdicts verdicts;
    const std::optional<ActionItemTriageRequest> request =
        ActionItemTriageRequest::build(context, candidates);
    if (!request) co_return verdicts;
    try {
        const DecisionResponse response =
            co_await client->evaluate(request->context, request->subjects, DecisionModel::general);
        for (const QString& id : request->candidateIds)
            if (const std::optional<ActionItemVerdict> verdict =
                    verdictFor(response, id, request->asksOwnership))
                verdicts.insert(id, *verdict);
    } catch (const OnDeviceDecisionException& e) {
        qCDebug(lcAiAssist).noquote() << "Action item triage unavailable: " + e.message();
        verdicts.clear();
    }
    co_return verdicts;
}

void addName(QStringList& names, const QString& name) {
    if (!name.isEmpty() && !names.contains(name)) names << name;
}

QCoro::Task<ActionItemVerdicts> judge(std::shared_ptr<const Sources> sources,
                                      std::vector<ExtractedCandidate> candidates,
                                      std::optional<Meeting> meeting) {
    TriageContext context =
        co_await actionItemTriageContext(sources->calendarAccounts, sources->projects, std::move(meeting));
    co_return co_await sources->classifier->triage(std::move(context), std::move(candidates));
}

QCoro::Task<ActionItemVerdicts> triageWith(std::shared_ptr<const Sources> sources,
                                           std::vector<ExtractedCandidate> candidates,
                                           std::optional<Meeting> meeting) {
    if (candidates.empty() || !sources->gate) co_return ActionItemVerdicts();
    auto body = [sources, candidates = std::move(candidates), meeting = std::move(meeting)]() {
        return judge(sources, candidates, meeting);
    };
    auto gated =
        sources->gate->run<ActionItemVerdicts>(AiFeature::meetingActionItemFiltering, std::move(body));
    const std::optional<std::optional<ActionItemVerdicts>> result =
        co_await withinBudget(std::move(gated), ActionItemTriageService::longestWait);
    if (!result) {
        qCDebug(lcAiAssist).noquote()
            << QStringLiteral("Action item triage unavailable: timed out after %1 s")
                   .arg(std::chrono::duration_cast<std::chrono::seconds>(ActionItemTriageService::longestWait)
                            .count());
        co_return ActionItemVerdicts();
    }
    co_return result->value_or(ActionItemVerdicts());
}

} // namespace

QString actionItemDismissalLabel(ActionItemDismissalReason reason) {
    switch (reason) {
    case ActionItemDismissalReason::notActionable:
        return QStringLiteral("Not a task");
    case ActionItemDismissalReason::notYours:
        return QStringLiteral("Someone else's");
    }
    return {};
}

OnDeviceActionItemTriageClassifier::OnDeviceActionItemTriageClassifier(
    std::shared_ptr<OnDeviceDecisionClient> client)
    : client_(std::move(client)) {}

QCoro::Task<ActionItemVerdicts>
OnDeviceActionItemTriageClassifier::triage(TriageContext context,
                                           std::vector<ExtractedCandidate> candidates) {
    return classifyWith(client_, std::move(context), std::move(candidates));
}

const Provider<std::shared_ptr<ActionItemTriageClassifier>> actionItemTriageClassifierProvider{
    "actionItemTriageClassifierProvider", [](Ref& ref) -> std::shared_ptr<ActionItemTriageClassifier> {
        return std::make_shared<OnDeviceActionItemTriageClassifier>(
            ref.watch(onDeviceDecisionClientProvider));
    }};

QCoro::Task<TriageContext> actionItemTriageContext(std::shared_ptr<CalendarAccountsDao> calendarAccounts,
                                                   std::shared_ptr<ProjectsDao> projects,
                                                   std::optional<Meeting> meeting) {
    TriageContext context;
    QStringList addresses;
    for (const CalendarAccount& account : co_await calendarAccounts->getAll()) {
        addresses << account.email;
        if (account.displayName) addName(context.user.knownAs, account.displayName->trimmed());
        if (const std::optional<QString> local = emailLocalPart(account.email))
            addName(context.user.knownAs, *local);
    }
    if (!meeting) co_return context;
    const AttendeeLabels labels = splitAttendees(meeting->attendees, addresses);
    for (const QString& label : labels.mine)
        addName(context.user.knownAs, label);
    context.otherAttendees = labels.others;
    if (meeting->projectId)
        if (const std::optional<Project> project = co_await projects->getProjectById(*meeting->projectId))
            context.projectName = project->name;
    co_return context;
}

ActionItemTriageService::ActionItemTriageService(Sources sources)
    : sources_(std::make_shared<const Sources>(std::move(sources))) {}

bool ActionItemTriageService::isEnabled() const {
    return sources_->gate && sources_->gate->isEnabled(AiFeature::meetingActionItemFiltering);
}

QCoro::Task<ActionItemVerdicts> ActionItemTriageService::triage(std::vector<ExtractedCandidate> candidates,
                                                                std::optional<Meeting> meeting) {
    return triageWith(sources_, std::move(candidates), std::move(meeting));
}

const Provider<std::shared_ptr<ActionItemTriageService>> actionItemTriageServiceProvider{
    "actionItemTriageServiceProvider", [](Ref& ref) {
        return std::make_shared<ActionItemTriageService>(Sources{
            ref.watch(aiAssistGateProvider),
            ref.watch(actionItemTriageClassifierProvider),
            ref.watch(calendarAccountsDaoProvider),
            ref.watch(projectsDaoProvider),
        });
    }};

} // namespace orvel
