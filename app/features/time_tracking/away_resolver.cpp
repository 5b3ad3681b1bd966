#include "app/features/time_tracking/away_resolver.h"

#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/timer/timer_controller.h"

#include <algorithm>

namespace orvel {

AwayDaos AwayDaos::of(ProviderContainer& container) {
    return {[&container] { return container.read(timeEntriesDaoProvider); },
            [&container] { return container.read(tasksDaoProvider); },
            [&container] { return container.read(projectsDaoProvider); },
            [&container] { return container.read(meetingsDaoProvider); }};
}

AwayResolver::AwayResolver(TimerController& timer, AwayDaos daos) : timer_(timer), daos_(std::move(daos)) {}

QCoro::Task<std::optional<PausedTimer>> AwayResolver::pause(QDateTime since) {
    const std::optional<TimerSession> session = timer_.current();
    if (!session || !session->entryId) co_return std::nullopt;
    const QDateTime at = std::max(since, session->startedAt);
    co_await timer_.stopAt(at);
    co_return PausedTimer{session->taskId, *session->entryId, at};
}

QCoro::Task<void> AwayResolver::resolve(PausedTimer paused, AwaySpan span, AwayAttribution attribution) {
    const QDateTime start = std::max(span.start, paused.pausedAt);
    const QDateTime end = span.end;
    const auto tasks = daos_.tasks();
    const std::optional<Task> task = co_await tasks->getTaskById(paused.taskId);

    if (std::holds_alternative<KeepOnTask>(attribution)) {
        if (co_await timer_.resumeEntry(paused.entryId)) co_return;
        // Resuming was refused (another timer runs): the absence still counts for the task.
        if (task && end > start) {
            const auto entries = daos_.entries();
            co_await entries->createManualEntry(task->id, task->projectId, start, end);
        }
        co_return;
    }

    // The data layer leaves the order of the instants to its callers: an empty span writes nothing.
    if (end > start) co_await record(attribution, start, end);
    if (task && !timer_.current()) co_await timer_.start(task->id, span.end);
}

QCoro::Task<void> AwayResolver::record(const AwayAttribution& attribution, const QDateTime& start,
                                       const QDateTime& end) {
    if (const auto* other = std::get_if<LogToTask>(&attribution)) {
        const QString otherId = other->taskId;
        const auto tasks = daos_.tasks();
        const std::optional<Task> otherTask = co_await tasks->getTaskById(otherId);
        const auto entries = daos_.entries();
        // A task deleted while the prompt was open cannot take the time; it stays tracked, unassigned.
        if (otherTask)
            co_await entries->createManualEntry(otherTask->id, otherTask->projectId, start, end);
        else
            co_await entries->createManualEntry(std::nullopt, std::nullopt, start, end);
    } else if (const auto* project = std::get_if<LogToProject>(&attribution)) {
        const QString projectId = project->projectId;
        const auto entries = daos_.entries();
        co_await entries->createProjectTimeEntry(projectId, start, end);
    } else if (const auto* meeting = std::get_if<LogAsMeeting>(&attribution)) {
        MeetingsCompanion row = MeetingsCompanion::insert(meeting->title, start, end);
        row.origin = MeetingOrigin::native;
        const std::optional<QString> projectId = meeting->projectId;
        const auto meetings = daos_.meetings();
        co_await meetings->insertMeetingWithProject(row, projectId);
    }
}

} // namespace orvel
