#include "app/core/context_pack/context_pack_providers.h"

#include "app/core/database/daos/meeting_recordings_dao.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/github_client/github_providers.h"
#include "app/core/jira/jira_providers.h"
#include "app/core/meetings/merged_meeting.h"
#include "app/core/meetings/recurrence_expander.h"
#include "app/core/meetings/recurring_meetings_providers.h"
#include "app/core/schedule/cal_date.h"
#include "app/core/schedule/schedule_providers.h"
#include "app/core/state/clock.h"
#include "app/core/time/current_time.h"
#include "app/core/timer/timer_controller.h"

namespace orvel {

namespace {

constexpr auto autoDispose = Lifetime::autoDispose;
constexpr qint64 lastMeetingLookbackSeconds = 30 * 24 * 3600;

// A stream that answers once with a fixed value: the source of a key that needs no query.
template <typename T> Stream<T> just(T value) {
    return Stream<T>([value = std::move(value)](std::shared_ptr<StreamSink<T>> sink) {
        sink->add(value);
        return std::function<void()>{};
    });
}

// The loader is shared by every pack; each load keeps it until its answers are in.
QCoro::Task<LiveLinkStatuses> loadStatuses(std::shared_ptr<ContextLinkStatusLoader> loader,
                                           std::vector<TaskLink> links, OptionalId projectId) {
    co_return co_await loader->load(std::move(links), std::move(projectId));
}

} // namespace

const StreamProviderFamily<std::optional<TaskWithProject>, QString> contextTaskProvider{
    "contextTaskProvider",
    [](Ref& ref, const QString& taskId) { return ref.watch(tasksDaoProvider)->watchTaskWithProject(taskId); },
    autoDispose};

const StreamProviderFamily<std::optional<Note>, OptionalId> contextWorkingNoteProvider{
    "contextWorkingNoteProvider",
    [](Ref& ref, const OptionalId& noteId) {
        if (!noteId) return just<std::optional<Note>>(std::nullopt);
        return ref.watch(notesDaoProvider)->watchNoteById(*noteId);
    },
    autoDispose};

const StreamProviderFamily<std::vector<Note>, QString> contextLinkedNotesProvider{
    "contextLinkedNotesProvider",
    [](Ref& ref, const QString& taskId) {
        return ref.watch(tasksDaoProvider)->watchLinkedNotesForTask(taskId);
    },
    autoDispose};

const StreamProviderFamily<std::vector<Note>, OptionalId> contextProjectNotesProvider{
    "contextProjectNotesProvider",
    [](Ref& ref, const OptionalId& projectId) {
        if (!projectId) return just(std::vector<Note>{});
        return ref.watch(notesDaoProvider)->watchNotesForProject(*projectId, ContextPack::maxNotes);
    },
    autoDispose};

const StreamProviderFamily<std::vector<TaskLink>, QString> contextTaskLinksProvider{
    "contextTaskLinksProvider",
    [](Ref& ref, const QString& taskId) { return ref.watch(tasksDaoProvider)->watchLinksForTask(taskId); },
    autoDispose};

const Provider<std::shared_ptr<ContextLinkStatusLoader>> contextLinkStatusLoaderProvider{
    "contextLinkStatusLoaderProvider", [](Ref& ref) {
        return std::make_shared<ContextLinkStatusLoader>(ref.watch(projectsDaoProvider),
                                                         ref.watch(githubPullRequestLookupServiceProvider),
                                                         ref.watch(jiraTicketLookupServiceProvider));
    }};

const FutureProviderFamily<LiveLinkStatuses, std::pair<QString, OptionalId>> contextLinkStatusesProvider{
    "contextLinkStatusesProvider",
    [](Ref& ref, const std::pair<QString, OptionalId>& key) {
        // Only a change of the list itself asks again, not a reload that ends with the same links. A
        // rebuild drops the answer of the load before it, so an older answer never lands.
        std::vector<TaskLink> links = ref.watch(contextTaskLinksProvider(key.first).select(
            [](const AsyncValue<std::vector<TaskLink>>& v) { return v.valueOr({}); }));
        return loadStatuses(ref.watch(contextLinkStatusLoaderProvider), std::move(links), key.second);
    },
    autoDispose};

const StreamProviderFamily<std::vector<TimeEntry>, QString> contextTaskEntriesProvider{
    "contextTaskEntriesProvider",
    [](Ref& ref, const QString& taskId) {
        return ref.watch(timeEntriesDaoProvider)->watchEntriesForTask(taskId);
    },
    autoDispose};

const StreamProviderFamily<std::vector<TimeEntryWithTaskAndProject>, OptionalId>
    contextProjectEntriesProvider{
        "contextProjectEntriesProvider",
        [](Ref& ref, const OptionalId& projectId) {
            if (!projectId) return just(std::vector<TimeEntryWithTaskAndProject>{});
            return ref.watch(timeEntriesDaoProvider)->watchRecentForProjectWithTask(*projectId);
        },
        autoDispose};

const ProviderFamily<std::optional<MeetingWithProject>, OptionalId> contextLastMeetingProvider{
    "contextLastMeetingProvider",
    [](Ref& ref, const OptionalId& projectId) -> std::optional<MeetingWithProject> {
        if (!projectId) return std::nullopt;
        const QDateTime day = ref.watch(currentDayProvider);
        const DateRange range{day.addSecs(-lastMeetingLookbackSeconds), day.addSecs(24 * 3600)};
        std::vector<MeetingWithProject> rows = ref.watch(rangeMeetingRowsProvider(range)).valueOr({});
        std::vector<MeetingWithProject> occurrences = expandRecurringOccurrences(
            ref.watch(recurringMastersProvider).valueOr({}),
            ref.watch(recurringExceptionsProvider).valueOr({}), {range.start, range.end});
        rows.insert(rows.end(), std::make_move_iterator(occurrences.begin()),
                    std::make_move_iterator(occurrences.end()));
        std::vector<MeetingWithProject> merged;
        for (MergedMeeting& meeting : dedupeMeetings(rows))
            merged.push_back(std::move(meeting.row));

        // A meeting of the project that starts later today becomes the last one when it starts.
        const QDateTime now = clockNow();
        std::optional<QDateTime> next;
        for (const MeetingWithProject& row : merged)
            if (row.meeting.projectId == projectId && row.meeting.startTime > now &&
                (!next || row.meeting.startTime < *next))
                next = row.meeting.startTime;
        if (next) ref.invalidateSelfAt(*next);
        return latestProjectMeeting(now, merged, projectId);
    },
    autoDispose};

const StreamProviderFamily<std::optional<MeetingRecording>, std::pair<OptionalId, std::optional<QDateTime>>>
    contextMeetingRecordingProvider{"contextMeetingRecordingProvider",
                                    [](Ref& ref, const std::pair<OptionalId, std::optional<QDateTime>>& key) {
                                        if (!key.first)
                                            return just<std::optional<MeetingRecording>>(std::nullopt);
                                        return ref.watch(meetingRecordingsDaoProvider)
                                            ->watchForMeeting(*key.first, key.second)
                                            .map([](const std::vector<MeetingRecording>& recordings) {
                                                return preferredRecording(recordings);
                                            });
                                    },
                                    autoDispose};

const ProviderFamily<std::optional<ContextPack>, QString> contextPackProvider{
    "contextPackProvider",
    [](Ref& ref, const QString& taskId) -> std::optional<ContextPack> {
        const std::optional<TaskWithProject> row = ref.watch(contextTaskProvider(taskId)).valueOr({});
        if (!row) return std::nullopt;
        const Task& task = row->task;
        const OptionalId projectId = row->project ? std::optional(row->project->id) : std::nullopt;

        ContextPackInputs in;
        if (const auto last = ref.watch(contextLastMeetingProvider(projectId))) {
            in.meeting = last->meeting;
            const std::optional<QDateTime> occurrence =
                last->meeting.recurrence ? std::optional(last->meeting.startTime) : std::nullopt;
            in.recording =
                ref.watch(contextMeetingRecordingProvider({std::optional(last->meeting.id), occurrence}))
                    .valueOr({});
        }
        in.workingNote = ref.watch(contextWorkingNoteProvider(task.noteId)).valueOr({});
        in.linkedNotes = ref.watch(contextLinkedNotesProvider(taskId)).valueOr({});
        in.projectNotes = ref.watch(contextProjectNotesProvider(projectId)).valueOr({});
        in.links = ref.watch(contextTaskLinksProvider(taskId)).valueOr({});
        in.liveLinkStatuses = ref.watch(contextLinkStatusesProvider({taskId, projectId})).valueOr({});
        in.taskEntries = ref.watch(contextTaskEntriesProvider(taskId)).valueOr({});
        in.projectEntries = ref.watch(contextProjectEntriesProvider(projectId)).valueOr({});
        in.runningEntryId = ref.watch(timerControllerProvider.select(
            [](const std::optional<TimerSession>& s) { return s ? s->entryId : std::nullopt; }));
        in.project = row->project;
        in.task = task;
        return buildContextPack(in);
    },
    autoDispose};

const Provider<std::optional<ContextPack>> activeContextPackProvider{
    "activeContextPackProvider",
    [](Ref& ref) -> std::optional<ContextPack> {
        const OptionalId taskId =
            ref.watch(timerControllerProvider.select([](const std::optional<TimerSession>& s) {
                return s ? std::optional(s->taskId) : std::nullopt;
            }));
        if (!taskId) return std::nullopt;
        return ref.watch(contextPackProvider(*taskId));
    },
    autoDispose};

} // namespace orvel
