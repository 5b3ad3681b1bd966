#include "app/core/report/untracked_gap_providers.h"

#include "app/core/activity/activity_candidates.h"
#include "app/core/activity/activity_providers.h"
#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/database/database_provider.h"
#include "app/core/meetings/occurrence_attendance_provider.h"
#include "app/core/report/day_replay_providers.h"
#include "app/core/report/report_provider_support.h"
#include "app/core/report/report_providers.h"
#include "app/core/schedule/cal_date.h"
#include "app/core/state/clock.h"
#include "app/core/time/local_day.h"

#include <memory>

namespace orvel {

namespace {

using report_support::autoDispose;
using report_support::lastOrEmpty;

// Evidence for any stretch of the day from its samples and candidates; none unless both are in and the
// day has samples.
ActivityEvidenceCallback activityEvidenceFor(Ref& ref, const QDate& day) {
    const AsyncValue<std::vector<ActivitySample>>& samples = ref.watch(dayActivitySamplesProvider(day));
    const AsyncValue<ActivityCandidates>& candidates = ref.watch(activityCandidatesProvider(day));
    if (!samples.hasValue() || samples.valueOrNull()->empty() || !candidates.hasValue()) return {};
    auto daySamples = std::make_shared<const std::vector<ActivitySample>>(*samples.valueOrNull());
    auto dayCandidates = std::make_shared<const ActivityCandidates>(*candidates.valueOrNull());
    return [daySamples, dayCandidates](const QDateTime& start, const QDateTime& end) {
        return activityEvidence({.start = start,
                                 .end = end,
                                 .samples = *daySamples,
                                 .repositories = dayCandidates->repositories,
                                 .tasks = dayCandidates->tasks});
    };
}

} // namespace

const StreamProviderFamily<std::vector<TimeEntryWithTaskAndProject>, QDateTime> replayTimeEntriesProvider{
    "replayTimeEntriesProvider",
    [](Ref& ref, const QDateTime& day) {
        const QDateTime start = localDayOf(day);
        return ref.watch(timeEntriesDaoProvider)
            ->watchInRangeWithTaskAndProject(CalDate::addDays(start, -1), CalDate::addDays(start, 1));
    },
    autoDispose};

const StreamProviderFamily<std::vector<DismissedGap>, QDateTime> replayGapDismissalsProvider{
    "replayGapDismissalsProvider",
    [](Ref& ref, const QDateTime& day) {
        return ref.watch(untrackedGapDismissalsDaoProvider)->watchDismissedOn(localDayOf(day));
    },
    autoDispose};

const ProviderFamily<std::vector<UntrackedGap>, QDateTime> untrackedGapsProvider{
    "untrackedGapsProvider",
    [](Ref& ref, const QDateTime& key) -> std::vector<UntrackedGap> {
        if (!ref.watch(isAiFeatureEnabledProvider(AiFeature::untrackedGapClassification))) return {};
        const QDateTime day = localDayOf(key);
        const AsyncValue<std::vector<DismissedGap>>& dismissals = ref.watch(replayGapDismissalsProvider(day));
        const AsyncValue<Setting>& settings = ref.watch(settingsProvider);
        if (!dismissals.hasValue() || !settings.hasValue()) return {};
        const Setting& setting = *settings.valueOrNull();

        ActivityEvidenceCallback evidence;
        if (setting.activitySuggestionsEnabled) evidence = activityEvidenceFor(ref, localDate(day));

        const DateRange week = reportWeekOf(day);
        const auto& meetings = ref.watch(reportMeetingsProvider(week));
        const auto& occurrenceAttendance = ref.watch(occurrenceAttendanceProvider);
        const auto& reconciliation = ref.watch(weekAttendanceReconciliationProvider(week));
        auto entries = lastOrEmpty(ref.watch(replayTimeEntriesProvider(day)));
        auto sessions = lastOrEmpty(ref.watch(reportWorkSessionsProvider(week)));
        auto notes = lastOrEmpty(ref.watch(replayNotesTouchedProvider(day)));
        const DayReplay& replay = ref.watch(dayReplayProvider(day));
        return findUntrackedGaps({
            .activityEvidence = std::move(evidence),
            .businessEndHour = int(setting.businessDayEndHour),
            .businessStartHour = int(setting.businessDayStartHour),
            .day = day,
            .dismissals = *dismissals.valueOrNull(),
            .inferredIntents = reconciliation.inferredIntents,
            .outOfOffice = replay.isOutOfOffice(),
            .meetings = meetings,
            .notes = std::move(notes),
            .now = clockNow(),
            .occurrenceAttendance = occurrenceAttendance,
            .timeEntries = std::move(entries),
            .workSessions = std::move(sessions),
        });
    },
    autoDispose};

} // namespace orvel
