#include "app/core/ai_assist/project_routing.h"

#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/database/database_provider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvel {

ProjectRoutingService::ProjectRoutingService(std::shared_ptr<ProjectRoutingDecisionsDao> decisions,
                                             std::function<bool()> enabled)
    : decisions_(std::move(decisions)), enabled_(std::move(enabled)) {}

bool ProjectRoutingService::isEnabled() const {
    return enabled_ && enabled_();
}

QCoro::Task<QHash<QString, ProjectRoutingSuggestion>>
ProjectRoutingService::suggest(std::vector<RoutableItem>) {
    co_return QHash<QString, ProjectRoutingSuggestion>();
}

namespace {

QCoro::Task<std::optional<QString>> recordWith(std::shared_ptr<ProjectRoutingDecisionsDao> decisions,
                                               ProjectRoutingSuggestion suggestion,
                                               RoutedEntityType entityType, QString entityId) {
    if (suggestion.disposition == ProjectRoutingDisposition::leaveUnassigned || !suggestion.projectId)
        co_return std::nullopt;
    const ProjectRoutingDecision decision = co_await decisions->record(
        entityType, entityId, suggestion.projectId, suggestion.certainty, suggestion.disposition);
    co_return decision.id;
}

} // namespace

QCoro::Task<std::optional<QString>> ProjectRoutingService::record(ProjectRoutingSuggestion suggestion,
                                                                  RoutedEntityType entityType,
                                                                  QString entityId) {
    return recordWith(decisions_, std::move(suggestion), entityType, std::move(entityId));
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
        ProviderContainer* container = &ref.container();
        auto alive = std::make_shared<bool>(true);
        ref.onDispose([alive] { *alive = false; });
        return std::make_shared<ProjectRoutingService>(
            ref.watch(projectRoutingDecisionsDaoProvider), [container, alive] {
                return *alive && container->read(isAiFeatureEnabledProvider(AiFeature::projectRouting));
            });
    }};

} // namespace orvel
