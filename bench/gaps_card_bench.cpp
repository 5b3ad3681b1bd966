// While the replay shows today with activity suggestions on, the day's samples are read again every
// minute and the untracked-gaps card's list is worked out anew. One such refresh of untrackedGapsProvider
// for a full day (1,440 samples, 40 time entries, 10 gaps, each pointing at a task through its branch;
// the candidates of a heavy user: 5,000 tasks with Jira and GitHub links, 200 repositories) beside
// findUntrackedGaps alone on the same prepared inputs, with the same evidence. The log read itself is
// activity_log_bench's. The summary prints the ratio.
#include "app/core/activity/activity_candidates.h"
#include "app/core/activity/activity_evidence.h"
#include "app/core/activity/activity_providers.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/meetings/occurrence_attendance_provider.h"
#include "app/core/report/day_replay_providers.h"
#include "app/core/report/report_providers.h"
#include "app/core/report/untracked_gap_providers.h"
#include "app/core/report/untracked_gaps.h"
#include "app/core/state/clock.h"
#include "app/core/time/local_day.h"
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

using namespace orvel;
using namespace orvel::bench;

namespace {

const QDate today(2026, 3, 10); // a Tuesday
constexpr int candidateTasks = 5000;
constexpr int repositories = 200;
constexpr std::size_t expectedGaps = 10;

QDateTime at(int minutes) {
    return localMidnight(today).addSecs(qint64(minutes) * 60);
}

// A minute before midnight, so every stretch of the day is over.
class LateClock final : public Clock {
public:
    QDateTime now() const override { return at(24 * 60 - 1).addSecs(30); }
};

// Ten rounds of four quarter-hour entries from 8:00, each round followed by a quarter hour nothing
// covers, all inside one work session; the last stretch runs to the session's end.
struct Day {
    QDateTime start = localMidnight(today);
    std::vector<TimeEntryWithTaskAndProject> entries;
    std::vector<WorkSession> sessions;
    std::vector<MeetingWithProject> meetings; // the week's, none of them today
    std::vector<ActivitySample> samples;
    ActivityCandidates candidates;
};

Day fullDay() {
    Day d;
    for (int round = 0; round < 10; ++round)
        for (int k = 0; k < 4; ++k) {
            const int from = 8 * 60 + round * 75 + k * 15;
            TimeEntryWithTaskAndProject row;
            row.entry.id = QStringLiteral("e%1-%2").arg(round).arg(k);
            row.entry.taskId = QStringLiteral("task-%1").arg(round);
            row.entry.projectId = QStringLiteral("project-%1").arg(round % 50);
            row.entry.startedAt = at(from).toUTC();
            row.entry.endedAt = at(from + 15).toUTC();
            row.entry.durationSeconds = 15 * 60;
            Task task;
            task.id = *row.entry.taskId;
            task.title = QStringLiteral("Task %1").arg(round);
            row.task = task;
            d.entries.push_back(std::move(row));
        }
    WorkSession session;
    session.id = QStringLiteral("s1");
    session.startedAt = at(8 * 60).toUTC();
    session.endedAt = at(8 * 60 + 10 * 75).toUTC();
    d.sessions.push_back(session);

    const QDateTime sunday = localMidnight(today.addDays(-2));
    for (int i = 0; i < 30; ++i) {
        const int day = (i % 6) < 2 ? i % 6 : i % 6 + 1; // every day of the week but Tuesday
        MeetingWithProject m;
        m.meeting.id = QStringLiteral("m%1").arg(i);
        m.meeting.title = QStringLiteral("Meeting %1").arg(i);
        m.meeting.startTime = sunday.addDays(day).addSecs((9 + i / 6) * 3600).toUTC();
        m.meeting.endTime = m.meeting.startTime.addSecs(1800);
        m.meeting.responseStatus = CalendarResponseStatus::accepted;
        d.meetings.push_back(std::move(m));
    }

    // Each quarter hour between rounds is spent on a branch that names a ticket of a candidate task;
    // the rest of the day is in the editor on a branch that names none, or in the browser.
    for (int minute = 0; minute < 1440; ++minute) {
        ActivitySample sample{at(minute),
                              QStringLiteral("Code"),
                              QStringLiteral("com.example.code"),
                              QStringLiteral("acme"),
                              QStringLiteral("widgets"),
                              QStringLiteral("main"),
                              std::nullopt};
        const int sinceStart = minute - 8 * 60;
        if (sinceStart >= 0 && sinceStart < 10 * 75 && sinceStart % 75 >= 60)
            sample.branch = QStringLiteral("PAY-%1-retry-payments").arg(sinceStart / 75 * 7);
        else if (minute % 4 == 3)
            sample = {at(minute),
                      QStringLiteral("Firefox"),
                      QStringLiteral("org.mozilla.firefox"),
                      std::nullopt,
                      std::nullopt,
                      std::nullopt,
                      QStringLiteral("docs.example.com")};
        d.samples.push_back(std::move(sample));
    }
    for (int i = 0; i < repositories; ++i)
        d.candidates.repositories.push_back({QStringLiteral("project-%1").arg(i % 50),
                                             QStringLiteral("Project %1").arg(i % 50), QStringLiteral("acme"),
                                             QStringLiteral("repo-%1").arg(i)});
    d.candidates.repositories.push_back({QStringLiteral("project-7"), QStringLiteral("Project 7"),
                                         QStringLiteral("acme"), QStringLiteral("widgets")});
    for (int i = 0; i < candidateTasks; ++i) {
        ActivityTask task{
            QStringLiteral("task-%1").arg(i),
            QStringLiteral("Review the payment form for release %1 and update the checkout docs").arg(i),
            i % 3 == 0 ? std::nullopt : std::optional(QStringLiteral("project-%1").arg(i % 50)),
            {}};
        task.links.push_back({ExternalLinkType::jira,
                              QStringLiteral("https://acme.atlassian.net/browse/PAY-%1").arg(i),
                              QStringLiteral("PAY-%1").arg(i)});
        task.links.push_back(
            {ExternalLinkType::github,
             QStringLiteral("https://github.com/acme/repo-%1/pull/%2").arg(i % repositories).arg(i),
             std::nullopt});
        d.candidates.tasks.push_back(std::move(task));
    }
    return d;
}

Setting activitySettings() {
    Setting s = defaultSettings();
    s.businessDayStartHour = 9;
    s.businessDayEndHour = 17;
    s.aiAssistEnabled = true;
    s.aiGapClassificationEnabled = true;
    s.activitySuggestionsEnabled = true;
    return s;
}

bool everyGapPoints(const std::vector<UntrackedGap>& gaps) {
    if (gaps.size() != expectedGaps) return false;
    for (const UntrackedGap& gap : gaps)
        if (!gap.activity || !gap.activity->target) return false;
    return true;
}

// The card's provider over the day's sources, which stand still but for the samples: each refresh reads
// them again, and the first gap's first minute changes hands between the editor and a terminal, so the
// list comes out different every time and is handed on to its listener.
void BM_RefreshGapsProvider(benchmark::State& state) {
    const LateClock clock;
    const ScopedClock installed(clock);
    const Day d = fullDay();
    const QDateTime day = localDayOf(d.start);
    const DateRange week = reportWeekOf(day);
    auto minute = std::make_shared<int>(0);
    auto samples = std::make_shared<const std::vector<ActivitySample>>(d.samples);
    DayReplay replay;
    replay.day = day;
    ProviderContainer container({
        settingsProvider.overrideWithValue(activitySettings()),
        replayGapDismissalsProvider(day).overrideWithValue({}),
        dayActivitySamplesProvider(today).overrideWith([minute, samples](Ref&) {
            std::vector<ActivitySample> read = *samples;
            if (++*minute % 2) {
                ActivitySample& first = read[std::size_t(9 * 60)];
                first.app = QStringLiteral("Terminal");
                first.bundleId = QStringLiteral("org.example.terminal");
                first.repo.reset();
                first.branch.reset();
            }
            return detail::readyTask(std::move(read));
        }),
        activityCandidatesProvider(today).overrideWithValue(d.candidates),
        reportMeetingsProvider(week).overrideWithValue(d.meetings),
        occurrenceAttendanceProvider.overrideWithValue({}),
        weekAttendanceReconciliationProvider(week).overrideWithValue({}),
        replayTimeEntriesProvider(day).overrideWithValue(d.entries),
        reportWorkSessionsProvider(week).overrideWithValue(d.sessions),
        replayNotesTouchedProvider(day).overrideWithValue({}),
        dayReplayProvider(day).overrideWithValue(replay),
    });
    std::size_t refreshes = 0;
    const Subscription keep =
        container.listen(untrackedGapsProvider(day), [&](const std::vector<UntrackedGap>&) { ++refreshes; });
    container.flush();
    QCoreApplication::processEvents();
    if (!everyGapPoints(container.read(untrackedGapsProvider(day)))) {
        state.SkipWithError("the day did not list ten gaps pointing at tasks");
        return;
    }
    for (auto _ : state) {
        container.invalidate(dayActivitySamplesProvider(today));
        container.flush();
        benchmark::DoNotOptimize(container.read(untrackedGapsProvider(day)).data());
    }
    if (qint64(refreshes) < qint64(state.iterations()))
        state.SkipWithError("a refresh did not reach the card's list");
    state.counters["gaps"] = double(container.read(untrackedGapsProvider(day)).size());
}
BENCHMARK(BM_RefreshGapsProvider)->Unit(benchmark::kMicrosecond);

// The baseline: the same day's gaps from findUntrackedGaps, handed every input ready, with the evidence
// the provider would give.
void BM_FindGapsAlone(benchmark::State& state) {
    const LateClock clock;
    const ScopedClock installed(clock);
    const Day d = fullDay();
    const Setting settings = activitySettings();
    const ActivityEvidenceCallback evidence = [&d](const QDateTime& start, const QDateTime& end) {
        return activityEvidence({.start = start,
                                 .end = end,
                                 .samples = d.samples,
                                 .repositories = d.candidates.repositories,
                                 .tasks = d.candidates.tasks});
    };
    const UntrackedGapsInput input{.activityEvidence = evidence,
                                   .businessEndHour = int(settings.businessDayEndHour),
                                   .businessStartHour = int(settings.businessDayStartHour),
                                   .day = localDayOf(d.start),
                                   .meetings = d.meetings,
                                   .now = clock.now(),
                                   .timeEntries = d.entries,
                                   .workSessions = d.sessions};
    if (!everyGapPoints(findUntrackedGaps(input))) {
        state.SkipWithError("the day did not list ten gaps pointing at tasks");
        return;
    }
    for (auto _ : state) {
        const std::vector<UntrackedGap> gaps = findUntrackedGaps(input);
        benchmark::DoNotOptimize(gaps.data());
    }
}
BENCHMARK(BM_FindGapsAlone)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return runWithRatios(argc, argv,
                         {{"one refresh of today's gaps", "BM_RefreshGapsProvider", "BM_FindGapsAlone",
                           "untrackedGapsProvider refresh / findUntrackedGaps"}});
}
