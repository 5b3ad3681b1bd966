#include "app/core/report/report_providers.h"

#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/database/daos/meeting_recordings_dao.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/daos/work_sessions_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/meetings/merged_meeting.h"
#include "app/core/meetings/occurrence_attendance_provider.h"
#include "app/core/meetings/recurrence_expander.h"
#include "app/core/meetings/recurring_meetings_providers.h"
#include "app/core/report/report_provider_support.h"
#include "app/core/schedule/schedule_providers.h"

namespace orvel {

namespace {

using report_support::autoDispose;
using report_support::lastOrEmpty;

} // namespace

DateRange reportWeekOf(const QDateTime& day) {
    return DateRange::week(CalDate::startOfWeek(day));
}

const StreamProviderFamily<std::vector<TimeEntry>, DateRange> reportTimeEntriesProvider{
    "reportTimeEntriesProvider",
    [](Ref& ref, const DateRange& range) {
        return ref.watch(timeEntriesDaoProvider)->watchOverlappingRange(range.start, range.end);
    },
    autoDispose};

const StreamProviderFamily<std::vector<WorkSession>, DateRange> reportWorkSessionsProvider{
    "reportWorkSessionsProvider",
    [](Ref& ref, const DateRange& range) {
        return ref.watch(workSessionsDaoProvider)->watchOverlappingRange(range.start, range.end);
    },
    autoDispose};

const StreamProvider<std::vector<Project>> reportProjectsProvider{
    "reportProjectsProvider", [](Ref& ref) { return ref.watch(projectsDaoProvider)->watchAllProjects(); },
    autoDispose};

const ProviderFamily<std::vector<MeetingWithProject>, DateRange> reportMeetingsProvider{
    "reportMeetingsProvider",
    [](Ref& ref, const DateRange& range) {
        std::vector<MeetingWithProject> rows = lastOrEmpty(ref.watch(rangeMeetingRowsProvider(range)));
        const auto masters = lastOrEmpty(ref.watch(recurringMastersProvider));
        const auto exceptions = lastOrEmpty(ref.watch(recurringExceptionsProvider));
        auto expanded = expandRecurringOccurrences(masters, exceptions, {range.start, range.end});
        rows.insert(rows.end(), std::make_move_iterator(expanded.begin()),
                    std::make_move_iterator(expanded.end()));
        std::vector<MeetingWithProject> meetings;
        for (auto& merged : dedupeMeetings(rows))
            meetings.push_back(std::move(merged.row));
        return meetings;
    },
    autoDispose};

const StreamProviderFamily<std::vector<MeetingRecording>, DateRange> reconciliationRecordingsProvider{
    "reconciliationRecordingsProvider",
    [](Ref& ref, const DateRange& range) {
        return ref.watch(meetingRecordingsDaoProvider)->watchStartedInRange(range.start, range.end);
    },
    autoDispose};

const StreamProviderFamily<std::vector<Note>, DateRange> reconciliationNotesProvider{
    "reconciliationNotesProvider",
    [](Ref& ref, const DateRange& range) {
        // A meeting's note is often finished just after it ends.
        return ref.watch(notesDaoProvider)->watchTouchedInRange(range.start, range.end.addSecs(30 * 60));
    },
    autoDispose};

const ProviderFamily<WeekAttendanceReconciliation, DateRange> weekAttendanceReconciliationProvider{
    "weekAttendanceReconciliationProvider",
    [](Ref& ref, const DateRange& range) {
        if (!ref.watch(isAiFeatureEnabledProvider(AiFeature::meetingAttendanceReconciliation)))
            return WeekAttendanceReconciliation{};
        return reconcileAttendance({
            .meetings = ref.watch(reportMeetingsProvider(range)),
            .notes = lastOrEmpty(ref.watch(reconciliationNotesProvider(range))),
            .occurrenceAttendance = ref.watch(occurrenceAttendanceProvider),
            .recordings = lastOrEmpty(ref.watch(reconciliationRecordingsProvider(range))),
            .timeEntries = lastOrEmpty(ref.watch(reportTimeEntriesProvider(range))),
            .windowEnd = range.end,
            .windowStart = range.start,
            .workSessions = lastOrEmpty(ref.watch(reportWorkSessionsProvider(range))),
        });
    },
    autoDispose};

const ProviderFamily<WeeklyReport, DateRange> weeklyReportProvider{
    "weeklyReportProvider",
    [](Ref& ref, const DateRange& range) {
        const auto entries = lastOrEmpty(ref.watch(reportTimeEntriesProvider(range)));
        const auto sessions = lastOrEmpty(ref.watch(reportWorkSessionsProvider(range)));
        const auto& meetings = ref.watch(reportMeetingsProvider(range));
        const auto projects = lastOrEmpty(ref.watch(reportProjectsProvider));
        const auto& occurrenceAttendance = ref.watch(occurrenceAttendanceProvider);
        const auto& reconciliation = ref.watch(weekAttendanceReconciliationProvider(range));
        return buildWeeklyReport(range.start, reconciliation.inferredIntents, meetings, occurrenceAttendance,
                                 projects, entries, sessions);
    },
    autoDispose};

} // namespace orvel
