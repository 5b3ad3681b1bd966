#include "app/core/recording/meeting_action_items.h"

#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/recording/recording_log.h"
#include "app/core/state/clock.h"
#include "app/core/time/local_day.h"

#include <QDebug>
#include <QHash>

namespace orvel {

struct MeetingActionItemsService::Parts {
    std::shared_ptr<TaskCommands> tasks;
    std::shared_ptr<MeetingsDao> meetings;
    std::shared_ptr<ActionItemTriageService> triage;
    std::shared_ptr<ProjectRoutingService> routing;
    ActionItemTriageThresholds thresholds;
};

namespace {

using Parts = MeetingActionItemsService::Parts;

// An item the triage kept, with the urgency it was sure enough of.
struct KeptItem {
    QString text;
    std::optional<ActionItemUrgency> urgency;
};

TaskPriority priorityFor(ActionItemUrgency urgency) {
    switch (urgency) {
    case ActionItemUrgency::immediate:
        return TaskPriority::high;
    case ActionItemUrgency::soon:
        return TaskPriority::medium;
    case ActionItemUrgency::whenever:
        return TaskPriority::low;
    }
    return TaskPriority::medium;
}

QCoro::Task<QHash<QString, ActionItemVerdict>> verdictsFor(std::shared_ptr<ActionItemTriageService> triage,
                                                           QStringList items,
                                                           std::optional<Meeting> meeting) {
    std::vector<ExtractedCandidate> candidates;
    for (qsizetype i = 0; i < items.size(); ++i)
        candidates.push_back(ExtractedCandidate{QString::number(i), items[i]});
    // Triage only ever holds items back; when it fails, every item goes on.
    try {
        co_return co_await triage->triage(std::move(candidates), std::move(meeting));
    } catch (const std::exception& e) {
        qCWarning(lcRecording).noquote() << "Action-item triage failed:" << e.what();
    }
    co_return QHash<QString, ActionItemVerdict>();
}

QCoro::Task<QHash<QString, ProjectRoutingSuggestion>>
suggestionsFor(std::shared_ptr<ProjectRoutingService> routing, std::vector<KeptItem> kept,
               std::optional<Meeting> meeting) {
    std::vector<RoutableItem> items;
    const QStringList domains = meeting ? attendeeDomainsFromJson(meeting->attendees) : QStringList();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        RoutableItem item;
        item.id = QString::number(i);
        item.kind = RoutableKind::actionItem;
        item.title = kept[i].text;
        if (meeting) item.description = QStringLiteral("From the meeting \"") + meeting->title + u'"';
        item.attendeeDomains = domains;
        items.push_back(std::move(item));
    }
    try {
        co_return co_await routing->suggest(std::move(items));
    } catch (const std::exception& e) {
        qCWarning(lcRecording).noquote() << "Project routing of action items failed:" << e.what();
    }
    co_return QHash<QString, ProjectRoutingSuggestion>();
}

QCoro::Task<ActionItemTasks> create(std::shared_ptr<Parts> parts, MeetingRecording session,
                                    QStringList rawItems, bool applyTriage) {
    QStringList items;
    for (const QString& raw : rawItems)
        if (const QString item = raw.trimmed(); !item.isEmpty()) items << item;
    ActionItemTasks result;
    if (items.isEmpty()) co_return result;

    const std::optional<Meeting> meeting = co_await parts->meetings->getMeetingById(session.meetingId);
    const bool filtering = parts->triage->isEnabled();
    QHash<QString, ActionItemVerdict> verdicts;
    if (applyTriage && filtering) verdicts = co_await verdictsFor(parts->triage, items, meeting);

    const ActionItemTriageThresholds& limits = parts->thresholds;
    std::vector<KeptItem> kept;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto verdict = verdicts.constFind(QString::number(i));
        if (verdict == verdicts.constEnd()) {
            kept.push_back({items[i], std::nullopt});
        } else if (verdict->actionability < limits.actionable) {
            result.dismissed.push_back({items[i], ActionItemDismissalReason::notActionable});
        } else if (verdict->ownership < limits.mine) {
            result.dismissed.push_back({items[i], ActionItemDismissalReason::notYours});
        } else {
            const bool sure = verdict->urgencyCertainty >= limits.urgency;
            kept.push_back({items[i], sure ? std::optional(verdict->urgency) : std::nullopt});
        }
    }
    if (kept.empty()) co_return result;

    const std::optional<QString> meetingProject = meeting ? meeting->projectId : std::nullopt;
    QHash<QString, ProjectRoutingSuggestion> suggestions;
    if (!meetingProject || filtering) suggestions = co_await suggestionsFor(parts->routing, kept, meeting);

    QStringList titles;
    std::vector<std::optional<QString>> projects;
    std::vector<std::optional<TaskPriority>> priorities;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        titles << kept[i].text;
        const auto suggestion = suggestions.constFind(QString::number(i));
        const bool routed = suggestion != suggestions.constEnd() && suggestion->projectId;
        projects.push_back(routed ? suggestion->projectId : meetingProject);
        priorities.push_back(kept[i].urgency ? std::optional(priorityFor(*kept[i].urgency)) : std::nullopt);
    }
    const std::vector<TasksCompanion> rows = buildActionItemTasks(titles, projects, priorities);
    auto insertAll = [rows](TaskBatch& batch) {
        for (const TasksCompanion& row : rows) {
            NewTask task;
            task.task = row;
            batch.create(task);
        }
    };
    co_await parts->tasks->batch(std::move(insertAll));

    for (std::size_t i = 0; i < rows.size(); ++i) {
        result.projectIds.insert(projects[i]);
        const auto suggestion = suggestions.constFind(QString::number(i));
        if (suggestion == suggestions.constEnd()) continue;
        const QString taskId = *rows[i].id.value();
        const std::optional<QString> decision =
            co_await parts->routing->record(*suggestion, RoutedEntityType::task, taskId);
        if (decision && suggestion->disposition == ProjectRoutingDisposition::applyWithUndo)
            result.undoableDecisionIds << *decision;
    }
    co_return result;
}

QCoro::Task<QString> track(std::shared_ptr<Parts> parts, MeetingRecording session, QString item) {
    const std::optional<Meeting> meeting = co_await parts->meetings->getMeetingById(session.meetingId);
    const QString id = genId();
    NewTask task;
    task.task = TasksCompanion::insert(item.trimmed());
    task.task.id = id;
    task.task.projectId = meeting ? meeting->projectId : std::nullopt;
    const QString waitingOn = meeting ? QStringLiteral("Them · ") + meeting->title : QStringLiteral("Them");
    // Three calendar days on, whatever the clocks do in between.
    const QDateTime followUp = localMidnight(localDate(clockNow()).addDays(3));
    auto write = [task, id, waitingOn, followUp](TaskBatch& batch) {
        batch.create(task);
        batch.setWaiting(id, WaitingOnKind::person, waitingOn, followUp);
    };
    co_await parts->tasks->batch(std::move(write));
    co_return id;
}

} // namespace

std::vector<TasksCompanion> buildActionItemTasks(const QStringList& items,
                                                 const std::vector<std::optional<QString>>& projectIds,
                                                 const std::vector<std::optional<TaskPriority>>& priorities) {
    std::vector<TasksCompanion> rows;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString title = items[i].trimmed();
        if (title.isEmpty()) continue;
        TasksCompanion row = TasksCompanion::insert(title);
        row.id = genId();
        const auto at = std::size_t(i);
        row.projectId = at < projectIds.size() ? projectIds[at] : std::nullopt;
        if (at < priorities.size() && priorities[at]) row.priority = *priorities[at];
        rows.push_back(std::move(row));
    }
    return rows;
}

MeetingActionItemsService::MeetingActionItemsService(std::shared_ptr<TaskCommands> tasks,
                                                     std::shared_ptr<MeetingsDao> meetings,
                                                     std::shared_ptr<ActionItemTriageService> triage,
                                                     std::shared_ptr<ProjectRoutingService> routing,
                                                     ActionItemTriageThresholds thresholds)
    : parts_(std::make_shared<Parts>(
          Parts{std::move(tasks), std::move(meetings), std::move(triage), std::move(routing), thresholds})) {}

QCoro::Task<ActionItemTasks> MeetingActionItemsService::createTasksFromActionItems(MeetingRecording session,
                                                                                   QStringList items,
                                                                                   bool applyTriage) {
    return create(parts_, std::move(session), std::move(items), applyTriage);
}

QCoro::Task<QString> MeetingActionItemsService::trackAsWaiting(MeetingRecording session, QString item) {
    return track(parts_, std::move(session), std::move(item));
}

const Provider<std::shared_ptr<MeetingActionItemsService>> meetingActionItemsServiceProvider{
    "meetingActionItemsServiceProvider", [](Ref& ref) {
        return std::make_shared<MeetingActionItemsService>(
            ref.watch(taskCommandsProvider), ref.watch(meetingsDaoProvider),
            ref.watch(actionItemTriageServiceProvider), ref.watch(projectRoutingServiceProvider),
            ActionItemTriageThresholds{});
    }};

} // namespace orvel
