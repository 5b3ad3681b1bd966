// The report and the day replay recompute attendance reconciliation for the week and the untracked gaps of
// a day on every change of their sources. A busy week: 120 meetings (a third unanswered, some recorded,
// some optional), 800 time entries, 14 work sessions, 150 notes, and an activity callback that answers
// every gap. Beside each, the rule every recomputation shares: one pass of
// meetingContributionSecondsInWindow over the same meetings for each day. The summary prints the ratios.
#include "app/core/meetings/meeting_contribution.h"
#include "app/core/report/attendance_reconciliation.h"
#include "app/core/report/untracked_gaps.h"
#include "app/core/state/clock.h"
#include "app/core/time/local_day.h"
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace orvel;
using namespace orvel::bench;

namespace {

const QDate sunday(2026, 3, 1);

QDateTime at(int day, int minutes) {
    return localMidnight(sunday.addDays(day)).addSecs(qint64(minutes) * 60);
}

// Wednesday of the following week, so the whole week is past.
class FixedClock final : public Clock {
public:
    QDateTime now() const override { return at(10, 9 * 60); }
};

struct Week {
    std::vector<MeetingWithProject> meetings;
    std::vector<Note> notes;
    std::vector<MeetingRecording> recordings;
    std::vector<TimeEntry> entries;
    std::vector<TimeEntryWithTaskAndProject> entriesWithTask;
    std::vector<WorkSession> sessions;
};

Week busyWeek() {
    Week w;
    for (int i = 0; i < 120; ++i) {
        const int day = i % 7, slot = i / 7; // up to 18 a day, 25 minutes apart from 8:00
        MeetingWithProject m;
        m.meeting.id = QStringLiteral("m%1").arg(i);
        m.meeting.title = QStringLiteral("Meeting %1").arg(i);
        m.meeting.startTime = at(day, 8 * 60 + slot * 25).toUTC();
        m.meeting.endTime = at(day, 8 * 60 + slot * 25 + 20).toUTC();
        m.meeting.projectId = QStringLiteral("p%1").arg(i % 5);
        m.meeting.noteId = QStringLiteral("n%1").arg(i);
        if (i % 3 == 1) m.meeting.responseStatus = CalendarResponseStatus::accepted;
        if (i % 3 == 2) m.meeting.responseStatus = CalendarResponseStatus::tentative;
        m.optionalAttendanceDefault = i % 4 == 0;
        if (i % 5 == 0) {
            MeetingRecording r;
            r.id = QStringLiteral("r%1").arg(i);
            r.meetingId = m.meeting.id;
            w.recordings.push_back(r);
        }
        w.meetings.push_back(std::move(m));
    }
    for (int i = 0; i < 800; ++i) {
        const int day = i % 7, slot = i / 7; // about 115 a day, 7 minutes apart with a 2-minute gap
        TimeEntryWithTaskAndProject row;
        row.entry.id = QStringLiteral("e%1").arg(i);
        row.entry.projectId = QStringLiteral("p%1").arg(i % 6);
        row.entry.taskId = QStringLiteral("t%1").arg(i % 40);
        row.entry.startedAt = at(day, 7 * 60 + slot * 7).toUTC();
        row.entry.endedAt = at(day, 7 * 60 + slot * 7 + (slot % 9 == 0 ? 5 : 7)).toUTC();
        if (i % 23 == 0) row.entry.endedAt = at(day, 7 * 60 + slot * 7 + 1).toUTC(); // leaves a gap
        w.entries.push_back(row.entry);
        w.entriesWithTask.push_back(std::move(row));
    }
    for (int day = 0; day < 7; ++day)
        for (const auto& [from, to] : {std::pair(7 * 60, 12 * 60), std::pair(13 * 60, 21 * 60)}) {
            WorkSession s;
            s.id = QStringLiteral("s%1-%2").arg(day).arg(from);
            s.startedAt = at(day, from).toUTC();
            s.endedAt = at(day, to).toUTC();
            w.sessions.push_back(s);
        }
    for (int i = 0; i < 150; ++i) {
        Note n;
        n.id = QStringLiteral("n%1").arg(i);
        n.createdAt = at(i % 7, 8 * 60 + (i / 7) * 25 + 5).toUTC();
        n.updatedAt = n.createdAt.addSecs(600);
        w.notes.push_back(n);
    }
    return w;
}

ActivityEvidenceCallback activity() {
    return [](const QDateTime&, const QDateTime&) {
        return std::optional(
            ActivityEvidence{.coverage = 0.6,
                             .focus = std::nullopt,
                             .target = ActivityTarget{QStringLiteral("t1"), QStringLiteral("p1"),
                                                      QStringLiteral("Task"), ActivityMatch::branchName}});
    };
}

void BM_ReconcileWeek(benchmark::State& state) {
    const FixedClock clock;
    const ScopedClock installed(clock);
    const Week w = busyWeek();
    const AttendanceReconciliationInput input{w.meetings, w.notes,  {},       w.recordings,
                                              w.entries,  at(7, 0), at(0, 0), w.sessions};
    for (auto _ : state) {
        const WeekAttendanceReconciliation result = reconcileAttendance(input);
        if (result.applied.empty() || result.needsAnswer.empty())
            state.SkipWithError("nothing was reconciled");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ReconcileWeek)->Unit(benchmark::kMicrosecond);

void BM_GapsOfEachDay(benchmark::State& state) {
    const FixedClock clock;
    const ScopedClock installed(clock);
    const Week w = busyWeek();
    const OccurrenceAttendanceMap inferred =
        reconcileAttendance(
            {w.meetings, w.notes, {}, w.recordings, w.entries, at(7, 0), at(0, 0), w.sessions})
            .inferredIntents;
    for (auto _ : state) {
        size_t found = 0;
        for (int day = 0; day < 7; ++day) {
            const std::vector<UntrackedGap> gaps = findUntrackedGaps({.activityEvidence = activity(),
                                                                      .day = at(day, 0),
                                                                      .inferredIntents = inferred,
                                                                      .meetings = w.meetings,
                                                                      .notes = w.notes,
                                                                      .now = clock.now(),
                                                                      .timeEntries = w.entriesWithTask,
                                                                      .workSessions = w.sessions});
            found += gaps.size();
        }
        if (found == 0) state.SkipWithError("no gap was found");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_GapsOfEachDay)->Unit(benchmark::kMicrosecond);

// The baseline: the meetings' counted seconds for each day of the week.
void BM_ContributionPassPerDay(benchmark::State& state) {
    const Week w = busyWeek();
    const OccurrenceAttendanceMap none;
    for (auto _ : state) {
        qint64 seconds = 0;
        for (int day = 0; day < 7; ++day)
            for (const MeetingWithProject& m : w.meetings)
                seconds += meetingContributionSecondsInWindow(m, at(day, 0), at(day + 1, 0), none, none);
        if (seconds == 0) state.SkipWithError("no meeting counted");
        benchmark::DoNotOptimize(seconds);
    }
}
BENCHMARK(BM_ContributionPassPerDay)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return runWithRatios(argc, argv,
                         {
                             {"reconcile the week", "BM_ReconcileWeek", "BM_ContributionPassPerDay",
                              "reconcileAttendance / contribution pass"},
                             {"gaps of each day", "BM_GapsOfEachDay", "BM_ContributionPassPerDay",
                              "findUntrackedGaps x7 / contribution pass"},
                         });
}
