#include "app/core/ai_assist/project_routing.h"

#include "app/core/ai_assist/ai_assist_gate.h"
#include "app/core/ai_assist/ai_assist_log.h"
#include "app/core/ai_assist/project_router.h"
#include "app/core/ai_assist/time_budget.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/spaces_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/clock.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace orvel {

namespace {

using RoutingSources = ProjectRoutingService::Sources;
using Suggestions = QHash<QString, ProjectRoutingSuggestion>;

QCoro::Task<std::vector<RoutingCandidate>> loadCandidates(std::shared_ptr<const RoutingSources> sources) {
    const std::vector<Project> projects = co_await sources->projects->getTaskCreationProjects();
    std::vector<RoutingCandidate> candidates;
    if (projects.empty()) co_return candidates;
    QHash<QString, QString> spaceNames;
    for (const Space& space : co_await sources->spaces->getAllSpaces())
        spaceNames.insert(space.id, space.name);
    for (const Project& project : projects) {
        RoutingCandidate candidate{
            project.id, project.name, project.description, project.jiraTicketPrefix, {}};
        if (project.spaceId && spaceNames.contains(*project.spaceId))
            candidate.spaceName = spaceNames.value(*project.spaceId);
        candidates.push_back(std::move(candidate));
    }
    co_return candidates;
}

QCoro::Task<RoutingSignals> loadSignals(std::shared_ptr<const RoutingSources> sources) {
    RoutingSignals cues;
    cues.now = clockNow();
    if (const std::optional<TimeEntry> running = co_await sources->timeEntries->getRunningEntry()) {
        if (running->projectId) {
            cues.runningTimerProjectId = running->projectId;
        } else if (running->taskId) {
            if (const std::optional<Task> task = co_await sources->tasks->getTaskById(*running->taskId))
                cues.runningTimerProjectId = task->projectId;
        }
    }
    cues.recentProjectIds = co_await sources->timeEntries->recentProjectIds(cues.now.addDays(-7));
    co_return cues;
}

QCoro::Task<Suggestions> routeItems(std::shared_ptr<const RoutingSources> sources,
                                    std::vector<RoutableItem> items) {
    std::vector<RoutingCandidate> candidates = co_await loadCandidates(sources);
    if (candidates.empty()) co_return Suggestions();
    RoutingSignals cues = co_await loadSignals(sources);
    co_return co_await sources->router->route(std::move(items), std::move(candidates), std::move(cues));
}

QCoro::Task<Suggestions> suggestWith(std::shared_ptr<const RoutingSources> sources,
                                     std::vector<RoutableItem> items,
                                     std::optional<std::chrono::milliseconds> budget) {
    if (items.empty() || !sources->gate) co_return Suggestions();
    auto gated =
        sources->gate->run<Suggestions>(AiFeature::projectRouting, [sources, items = std::move(items)]() {
            return routeItems(sources, items);
        });
    const std::optional<std::optional<Suggestions>> result =
        co_await withinBudget(std::move(gated), budget.value_or(ProjectRoutingService::longestWait));
    if (!result) {
        // A caller's own budget is its rule; running out of the longest wait means the native end hangs.
        if (!budget)
            qCDebug(lcAiAssist).noquote()
                << QStringLiteral("Project routing unavailable: timed out after %1 s")
                       .arg(ProjectRoutingService::longestWait.count() / 1000);
        co_return Suggestions();
    }
    co_return result->value_or(Suggestions());
}

QCoro::Task<std::optional<ProjectRoutingSuggestion>>
suggestOneWith(std::shared_ptr<const RoutingSources> sources, RoutableItem item) {
    const QString id = item.id;
    std::vector<RoutableItem> items;
    items.push_back(std::move(item));
    const Suggestions suggestions =
        co_await suggestWith(std::move(sources), std::move(items), ProjectRoutingService::suggestOneBudget);
    const auto found = suggestions.constFind(id);
    if (found == suggestions.constEnd()) co_return std::nullopt;
    co_return *found;
}

QCoro::Task<std::optional<QString>> recordWith(std::shared_ptr<const RoutingSources> sources,
                                               ProjectRoutingSuggestion suggestion,
                                               RoutedEntityType entityType, QString entityId) {
    if (suggestion.disposition == ProjectRoutingDisposition::leaveUnassigned || !suggestion.projectId)
        co_return std::nullopt;
    const ProjectRoutingDecision decision = co_await sources->decisions->record(
        entityType, entityId, suggestion.projectId, suggestion.certainty, suggestion.disposition);
    co_return decision.id;
}

} // namespace

ProjectRoutingService::ProjectRoutingService(RoutingSources sources)
    : sources_(std::make_shared<const RoutingSources>(std::move(sources))) {}

bool ProjectRoutingService::isEnabled() const {
    return sources_->gate && sources_->gate->isEnabled(AiFeature::projectRouting);
}

QCoro::Task<Suggestions> ProjectRoutingService::suggest(std::vector<RoutableItem> items,
                                                        std::optional<std::chrono::milliseconds> budget) {
    return suggestWith(sources_, std::move(items), budget);
}

QCoro::Task<std::optional<ProjectRoutingSuggestion>> ProjectRoutingService::suggestOne(RoutableItem item) {
    return suggestOneWith(sources_, std::move(item));
}

QCoro::Task<std::optional<QString>> ProjectRoutingService::record(ProjectRoutingSuggestion suggestion,
                                                                  RoutedEntityType entityType,
                                                                  QString entityId) {
    return recordWith(sources_, std::move(suggestion), entityType, std::move(entityId));
}

QStringList attendeeDomainsFromJson(const std::optional<QString>& json) {
    if (!json || json->trimmed().isEmpty()) return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return {};
    QStringList domains;
    for (const QJsonValue& entry : document.array()) {
        QString address;
        if (entry.isString())
            address = entry.toString();
        else if (entry.isObject() && entry.toObject().value(QStringLiteral("email")).isString())
            address = entry.toObject().value(QStringLiteral("email")).toString();
        else
            continue;
        const qsizetype at = address.lastIndexOf(u'@');
        if (at <= 0 || at == address.size() - 1) continue;
        const QString domain = address.mid(at + 1).trimmed().toLower();
        if (!domain.contains(u'.') || domains.contains(domain)) continue;
        domains << domain;
    }
    return domains;
}

const Provider<std::shared_ptr<ProjectRoutingService>> projectRoutingServiceProvider{
    "projectRoutingServiceProvider", [](Ref& ref) {
        return std::make_shared<ProjectRoutingService>(RoutingSources{
            ref.watch(aiAssistGateProvider),
            ref.watch(projectRouterProvider),
            ref.watch(projectsDaoProvider),
            ref.watch(spacesDaoProvider),
            ref.watch(tasksDaoProvider),
            ref.watch(timeEntriesDaoProvider),
            ref.watch(projectRoutingDecisionsDaoProvider),
        });
    }};

const StreamProviderFamily<std::optional<ProjectRoutingDecision>, std::pair<RoutedEntityType, QString>>
    pendingProjectRoutingProvider{
        "pendingProjectRoutingProvider",
        [](Ref& ref, const std::pair<RoutedEntityType, QString>& entity) {
            return ref.watch(projectRoutingDecisionsDaoProvider)->watchPending(entity.first, entity.second);
        },
        Lifetime::autoDispose};

} // namespace orvel
