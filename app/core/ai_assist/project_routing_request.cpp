#include "app/core/ai_assist/project_routing_request.h"

#include "app/core/ai_assist/state_format.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace orvel {

QString routableKindNoun(RoutableKind kind) {
    switch (kind) {
    case RoutableKind::task:
        return QStringLiteral("task");
    case RoutableKind::note:
        return QStringLiteral("note");
    case RoutableKind::meeting:
        return QStringLiteral("meeting");
    case RoutableKind::actionItem:
        break;
    }
    return QStringLiteral("action item");
}

QString slugify(const QString& name) {
    static const QRegularExpression apostrophes(QStringLiteral("['’]"));
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    static const QRegularExpression edges(QStringLiteral("^-+|-+$"));
    QString slug = name.toLower();
    slug.remove(apostrophes);
    slug.replace(others, QStringLiteral("-"));
    slug.remove(edges);
    return slug.isEmpty() ? QStringLiteral("project") : slug;
}

namespace {

bool hasText(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

std::vector<const RoutingCandidate*> shortlist(const std::vector<RoutingCandidate>& candidates,
                                               const RoutingSignals& cues) {
    std::vector<const RoutingCandidate*> list;
    QSet<QString> taken;
    auto add = [&](const RoutingCandidate* candidate) {
        if (!candidate || taken.contains(candidate->projectId)) return;
        taken.insert(candidate->projectId);
        list.push_back(candidate);
    };
    auto byId = [&](const QString& id) -> const RoutingCandidate* {
        for (const RoutingCandidate& candidate : candidates)
            if (candidate.projectId == id) return &candidate;
        return nullptr;
    };
    if (cues.runningTimerProjectId) add(byId(*cues.runningTimerProjectId));
    for (const QString& id : cues.recentProjectIds)
        add(byId(id));
    std::vector<std::pair<QString, const RoutingCandidate*>> rest;
    for (const RoutingCandidate& candidate : candidates)
        rest.emplace_back(candidate.name.toLower(), &candidate);
    // Ordinal order of the lower-cased names: the same on every machine, whatever its locale.
    std::stable_sort(rest.begin(), rest.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [name, candidate] : rest)
        add(candidate);
    if (list.size() > std::size_t(ProjectRoutingRequest::shortlistSize))
        list.resize(ProjectRoutingRequest::shortlistSize);
    return list;
}

QString describe(const RoutingCandidate& candidate) {
    QStringList parts{candidate.name};
    if (hasText(candidate.spaceName)) parts << QStringLiteral("in ") + *candidate.spaceName;
    if (hasText(candidate.description)) parts << QStringLiteral("— ") + *candidate.description;
    if (hasText(candidate.jiraTicketPrefix))
        parts << QStringLiteral("(Jira tickets start with ") + *candidate.jiraTicketPrefix +
                     QStringLiteral("-)");
    return parts.join(u' ');
}

OrderedJson factsOf(const RoutableItem& item) {
    OrderedJson::Object facts{{"kind", routableKindNoun(item.kind)}, {"title", item.title}};
    if (hasText(item.description)) facts.emplace_back("description", *item.description);
    if (!item.attendeeDomains.isEmpty()) {
        OrderedJson::Array domains;
        for (const QString& domain : item.attendeeDomains)
            domains.emplace_back(domain);
        facts.emplace_back("attendee_domains", OrderedJson::array(std::move(domains)));
    }
    if (hasText(item.sourceCalendar)) facts.emplace_back("source_calendar", *item.sourceCalendar);
    return OrderedJson::object(std::move(facts));
}

} // namespace

std::optional<ProjectRoutingRequest>
ProjectRoutingRequest::build(const std::vector<RoutableItem>& items,
                             const std::vector<RoutingCandidate>& candidates, const RoutingSignals& cues) {
    if (items.empty()) return std::nullopt;
    const std::vector<const RoutingCandidate*> offered = shortlist(candidates, cues);
    if (offered.empty()) return std::nullopt;

    ProjectRoutingRequest request;
    const QString leave = QString::fromUtf16(leaveUnassignedKey);
    QSet<QString> used{leave};
    QHash<QString, QString> keyById;
    std::vector<DecisionOption> options;
    OrderedJson::Array projects;
    for (const RoutingCandidate* candidate : offered) {
        const QString base = slugify(candidate->name);
        QString key = base;
        for (int n = 2; used.contains(key); ++n)
            key = base + u'-' + QString::number(n);
        used.insert(key);
        keyById.insert(candidate->projectId, key);
        request.projectIdByKey.insert(key, candidate->projectId);
        options.push_back({key, describe(*candidate)});

        OrderedJson::Object project{{"key", key}, {"name", candidate->name}};
        if (hasText(candidate->description)) project.emplace_back("description", *candidate->description);
        if (hasText(candidate->jiraTicketPrefix))
            project.emplace_back("jira_ticket_prefix", *candidate->jiraTicketPrefix);
        if (hasText(candidate->spaceName)) project.emplace_back("space", *candidate->spaceName);
        projects.push_back(OrderedJson::object(std::move(project)));
    }
    options.push_back(
        {leave, QStringLiteral("None of the projects above fit, or the item is personal, "
                               "administrative, or too vague to place. Prefer this over a guess.")});

    OrderedJson::Object signalsJson{{"local_time", formatLocalTime(cues.now)},
                                    {"time_of_day", timeOfDayLabel(cues.now)}};
    if (cues.runningTimerProjectId && keyById.contains(*cues.runningTimerProjectId))
        signalsJson.emplace_back("running_timer_project", keyById.value(*cues.runningTimerProjectId));
    OrderedJson::Array recent;
    QSet<QString> recentSeen;
    for (const QString& id : cues.recentProjectIds) {
        if (!keyById.contains(id) || recentSeen.contains(id)) continue;
        recentSeen.insert(id);
        recent.emplace_back(keyById.value(id));
    }
    signalsJson.emplace_back("projects_worked_on_this_week", OrderedJson::array(std::move(recent)));
    request.context = OrderedJson::object({{"projects", OrderedJson::array(std::move(projects))},
                                           {"signals", OrderedJson::object(std::move(signalsJson))}});

    for (const RoutableItem& item : items) {
        const QString instructions = QStringLiteral("Which of the projects does this ") +
                                     routableKindNoun(item.kind) + QStringLiteral(" belong to?");
        request.subjects.emplace_back(
            item.id, DecisionSubject{factsOf(item), {{item.id, ChoiceQuestion{instructions, options}}}});
    }
    return request;
}

} // namespace orvel
