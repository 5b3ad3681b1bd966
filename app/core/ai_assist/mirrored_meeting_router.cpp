#include "app/core/ai_assist/mirrored_meeting_router.h"

#include "app/core/ai_assist/ai_assist_log.h"
#include "app/core/ai_assist/project_routing.h"
#include "app/core/async/exception_message.h"
#include "app/core/database/app_database.h"
#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/clock.h"

#include <QDebug>
#include <QHash>
#include <QLoggingCategory>

namespace orvel {

namespace {

// Each meeting stands alone: one that fails to be written leaves those before it filed.
QCoro::Task<bool> fileMeeting(std::shared_ptr<AppDatabase> database, QString meetingId,
                              ProjectRoutingSuggestion suggestion) {
    const QDateTime at = clockNow();
    // Read again in the same transaction as the write, so a project the user chose meanwhile stands.
    auto write = [database, meetingId, suggestion, at](SqlConnection& c) {
        const auto& table = database->meetings();
        const std::optional<Meeting> current = c.selectByKey(table, meetingId);
        if (!current || current->projectId) return false;
        database->meetingsDao().setMeetingProject(c, meetingId, suggestion.projectId, at);
        database->projectRoutingDecisionsDao().record(c, RoutedEntityType::meeting, meetingId,
                                                      suggestion.projectId, suggestion.certainty,
                                                      suggestion.disposition);
        return true;
    };
    co_return co_await database->transaction(std::move(write));
}

QCoro::Task<int> routeMeetings(std::shared_ptr<ProjectRoutingService> routing,
                               std::shared_ptr<AppDatabase> database) {
    if (!routing->isEnabled()) co_return 0;
    const QDateTime now = clockNow();
    const std::vector<Meeting> meetings =
        co_await database->projectRoutingDecisionsDao().unroutedMirroredMeetings(now.addDays(-7),
                                                                                 now.addDays(14));
    if (meetings.empty()) co_return 0;

    QHash<QString, QString> calendarNames;
    for (const Meeting& meeting : meetings) {
        const std::optional<QString>& id = meeting.calendarSubscriptionId;
        if (!id || calendarNames.contains(*id)) continue;
        const std::optional<CalendarSubscription> subscription =
            co_await database->calendarSubscriptionsDao().getById(*id);
        calendarNames.insert(*id, subscription ? subscription->displayName : QString());
    }

    std::vector<RoutableItem> items;
    for (const Meeting& meeting : meetings) {
        RoutableItem item;
        item.id = meeting.id;
        item.kind = RoutableKind::meeting;
        item.title = meeting.title;
        item.description = meeting.location;
        item.attendeeDomains = attendeeDomainsFromJson(meeting.attendees);
        if (meeting.calendarSubscriptionId) {
            const QString name = calendarNames.value(*meeting.calendarSubscriptionId);
            if (!name.isEmpty()) item.sourceCalendar = name;
        }
        items.push_back(std::move(item));
    }
    const QHash<QString, ProjectRoutingSuggestion> suggestions = co_await routing->suggest(std::move(items));

    std::vector<std::pair<QString, ProjectRoutingSuggestion>> toFile;
    for (const Meeting& meeting : meetings) {
        const auto found = suggestions.constFind(meeting.id);
        if (found != suggestions.constEnd() && found->projectId &&
            found->disposition != ProjectRoutingDisposition::leaveUnassigned)
            toFile.emplace_back(meeting.id, *found);
    }
    int routed = 0;
    for (const auto& [meetingId, suggestion] : toFile)
        if (co_await fileMeeting(database, meetingId, suggestion)) ++routed;
    co_return routed;
}

QCoro::Task<int> routeSafely(std::function<MirroredMeetingRouter::Parts()> resolve) {
    if (!resolve) co_return 0;
    try {
        MirroredMeetingRouter::Parts parts = resolve();
        if (!parts.routing || !parts.database) co_return 0;
        co_return co_await routeMeetings(std::move(parts.routing), std::move(parts.database));
    } catch (...) {
        qCDebug(lcAiAssist).noquote()
            << "Routing mirrored meetings failed: " + exceptionDetails(std::current_exception());
    }
    co_return 0;
}

} // namespace

MirroredMeetingRouter::MirroredMeetingRouter(std::shared_ptr<ProjectRoutingService> routing,
                                             std::shared_ptr<AppDatabase> database)
    : resolve_([parts = Parts{std::move(routing), std::move(database)}] { return parts; }) {}

MirroredMeetingRouter::MirroredMeetingRouter(std::function<Parts()> resolve) : resolve_(std::move(resolve)) {}

QCoro::Task<int> MirroredMeetingRouter::routeNewlyMirrored() {
    return routeSafely(resolve_);
}

const Provider<std::shared_ptr<MirroredMeetingRouter>> mirroredMeetingRouterProvider{
    "mirroredMeetingRouterProvider", [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        auto alive = std::make_shared<bool>(true);
        ref.onDispose([alive] { *alive = false; });
        return std::make_shared<MirroredMeetingRouter>([container, alive]() -> MirroredMeetingRouter::Parts {
            if (!*alive) return {};
            return {container->read(projectRoutingServiceProvider), container->read(appDatabaseProvider)};
        });
    }};

} // namespace orvel
