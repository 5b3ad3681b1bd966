#include "app/core/report/untracked_gaps.h"

#include "app/core/meetings/meeting_contribution.h"
#include "app/core/time/local_day.h"
#include "app/core/time/meeting_time.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

using std::chrono::milliseconds;

constexpr qint64 shortestGapSeconds = 10 * 60;

// Something that covers part of the day: a counted meeting or a time entry. Bounds are epoch
// milliseconds: the scan compares hundreds of entries, and a local QDateTime pays a time-zone
// conversion for each; only the gaps it finds are turned back into local times.
struct Block {
    qint64 start = 0;
    qint64 end = 0;
    GapBoundary kind = GapBoundary::nothing;
    std::optional<GapMeetingRef> meeting;
    std::optional<GapTaskRef> task;
};

QString titleOf(const TimeEntryWithTaskAndProject& entry) {
    if (entry.task) return entry.task->title;
    if (entry.project) return entry.project->name;
    return QStringLiteral("Unassigned");
}

// The wall-clock hour of a date; past midnight for 24.
QDateTime atHour(const QDate& date, int hour) {
    if (hour >= 24) return localMidnight(date.addDays(1));
    const QDateTime wall(date, QTime(std::max(hour, 0), 0), Qt::LocalTime);
    return wall.isValid() ? wall : localMidnight(date).addSecs(qint64(hour) * 3600);
}

qint64 sessionEndMs(const WorkSession& session, qint64 nowMs) {
    return session.endedAt ? session.endedAt->toMSecsSinceEpoch() : nowMs;
}

QDateTime localAt(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

std::optional<QString> taskIdOf(const Block* block) {
    if (!block || !block->task) return std::nullopt;
    return block->task->taskId;
}

} // namespace

QString gapKindLabel(GapKind kind) {
    switch (kind) {
    case GapKind::breakTaken:
        return QStringLiteral("Break");
    case GapKind::meetingOverran:
        return QStringLiteral("Meeting ran over");
    case GapKind::undertrackedPreviousTask:
        return QStringLiteral("Kept working");
    case GapKind::contextSwitch:
        return QStringLiteral("Switching gears");
    }
    return {};
}

double GapClassification::confidence() const {
    const auto share = shares.find(kind);
    return share == shares.end() ? 0 : share->second;
}

bool GapClassification::leaveWithoutAsking() const {
    return kind != GapKind::meetingOverran && kind != GapKind::undertrackedPreviousTask &&
           confidence() >= 0.75;
}

GapEvidence gapEvidenceFor(const GapEvidenceInput& in) {
    GapEvidence evidence;
    evidence.duration = milliseconds(in.start.msecsTo(in.end));
    evidence.boundaryBefore = in.boundaryBefore;
    evidence.boundaryAfter = in.boundaryAfter;
    evidence.activityShare = in.activityShare;
    evidence.sameWorkBothSides = in.beforeTaskId && in.beforeTaskId == in.afterTaskId;

    if (!in.workSessions.empty() && evidence.duration != milliseconds::zero()) {
        const qint64 seconds = in.start.secsTo(in.end);
        qint64 clocked = 0;
        const qint64 startMs = in.start.toMSecsSinceEpoch(), endMs = in.end.toMSecsSinceEpoch();
        const qint64 nowMs = in.now.toMSecsSinceEpoch();
        for (const WorkSession& session : in.workSessions) {
            const qint64 from = std::max(session.startedAt.toMSecsSinceEpoch(), startMs);
            const qint64 to = std::min(sessionEndMs(session, nowMs), endMs);
            if (to > from) clocked += (to - from) / 1000;
        }
        evidence.clockedInShare = seconds > 0 ? std::clamp(double(clocked) / double(seconds), 0.0, 1.0) : 0.0;
    }

    const auto inGap = [&](const QDateTime& t) { return t >= in.start && t < in.end; };
    evidence.noteEdited = std::any_of(in.notes.begin(), in.notes.end(), [&](const Note& n) {
        return inGap(n.updatedAt) || inGap(n.createdAt);
    });

    const QTime middle = localTimeOfDay(in.start.addMSecs(evidence.duration.count() / 2));
    const double hour = middle.hour() + middle.minute() / 60.0;
    evidence.withinBusinessHours = hour >= in.businessStartHour && hour < in.businessEndHour;

    const QTime startTime = localTimeOfDay(in.start), endTime = localTimeOfDay(in.end);
    const int startMinute = startTime.hour() * 60 + startTime.minute();
    const int endMinute =
        localDate(in.end) > localDate(in.start) ? 24 * 60 : endTime.hour() * 60 + endTime.minute();
    evidence.overlapsLunch = startMinute < 13 * 60 + 30 && endMinute > 11 * 60 + 30;
    return evidence;
}

GapClassification classifyGap(const GapEvidence& e) {
    const qint64 minutes = std::chrono::duration_cast<std::chrono::minutes>(e.duration).count();
    const bool fullyClocked = e.clockedInShare && *e.clockedInShare >= 0.5;
    const bool notClocked = e.clockedInShare && *e.clockedInShare <= 0;
    const bool busy = e.activityShare && *e.activityShare >= 0.5;
    const bool idle = e.activityShare && *e.activityShare <= 0;

    std::map<GapKind, double> scores;
    double breakTaken = notClocked ? 3.0 : 0.0;
    if (fullyClocked) breakTaken -= 0.5;
    if (e.overlapsLunch) breakTaken += 1.0;
    if (!e.withinBusinessHours) breakTaken += 1.0;
    if (e.noteEdited) breakTaken -= 1.5;
    if (minutes >= 45) breakTaken += 0.5;
    if (busy) breakTaken -= 2.0;
    if (idle) breakTaken += 1.5;
    scores[GapKind::breakTaken] = breakTaken;

    if (e.boundaryBefore == GapBoundary::meeting) {
        double overran = minutes <= 20 ? 2.0 : minutes <= 40 ? 1.0 : minutes > 60 ? -1.5 : 0.5;
        if (fullyClocked) overran += 0.3;
        if (notClocked) overran -= 1.0;
        scores[GapKind::meetingOverran] = overran;
    }
    if (e.boundaryBefore == GapBoundary::timeEntry) {
        double kept = e.sameWorkBothSides ? 2.0 : 0.5;
        if (fullyClocked) kept += 1.0;
        if (notClocked) kept -= 1.0;
        if (minutes <= 90) kept += 0.5;
        if (minutes > 180) kept -= 1.5;
        if (e.noteEdited) kept += 0.3;
        scores[GapKind::undertrackedPreviousTask] = kept;
    }
    double contextSwitch = minutes <= 20 ? 1.0 : 0.0;
    if (minutes > 45) contextSwitch -= 1.5;
    if (e.noteEdited) contextSwitch += 1.0;
    if (e.boundaryAfter == GapBoundary::meeting) contextSwitch += 0.5;
    scores[GapKind::contextSwitch] = contextSwitch;

    double highest = scores.begin()->second;
    for (const auto& [kind, score] : scores)
        highest = std::max(highest, score);
    double sum = 0;
    for (const auto& [kind, score] : scores)
        sum += std::exp(score - highest);

    GapClassification result;
    bool first = true;
    for (const auto& [kind, score] : scores) {
        const double share = std::exp(score - highest) / sum;
        result.shares[kind] = share;
        // Ties go to the earlier kind.
        if (first || share > result.shares[result.kind]) result.kind = kind;
        first = false;
    }
    return result;
}

std::vector<UntrackedGap> findUntrackedGaps(const UntrackedGapsInput& in) {
    if (in.outOfOffice) return {};
    const QDate date = localDate(in.day);
    const QDateTime dayStart = localMidnight(date);
    const QDateTime dayEnd = localMidnight(date.addDays(1));
    const QDateTime now = in.now.toLocalTime();
    const qint64 dayStartMs = dayStart.toMSecsSinceEpoch(), dayEndMs = dayEnd.toMSecsSinceEpoch();
    const qint64 nowMs = now.toMSecsSinceEpoch();

    std::vector<Block> blocks;
    for (const MeetingWithProject& record : in.meetings) {
        const Meeting& meeting = record.meeting;
        if (meeting.isAllDay) continue;
        if (meetingContributionSecondsInWindow(record, dayStart, dayEnd, in.occurrenceAttendance,
                                               in.inferredIntents) <= 0)
            continue;
        const qint64 start = meeting.startTime.toMSecsSinceEpoch();
        const qint64 end =
            std::max(meeting.endTime.toMSecsSinceEpoch(), start + effectiveContribution(meeting).count());
        blocks.push_back({start, end, GapBoundary::meeting,
                          GapMeetingRef{meeting.id, meeting.title, meeting.projectId,
                                        meeting.recurrence && !meeting.recurrence->isEmpty(), localAt(start)},
                          std::nullopt});
    }
    for (const TimeEntryWithTaskAndProject& row : in.timeEntries) {
        const TimeEntry& entry = row.entry;
        const qint64 start = entry.startedAt.toMSecsSinceEpoch();
        if (!entry.endedAt && start >= nowMs) continue;
        const qint64 end = entry.endedAt ? entry.endedAt->toMSecsSinceEpoch() : nowMs;
        blocks.push_back({start, end, GapBoundary::timeEntry, std::nullopt,
                          GapTaskRef{entry.taskId, entry.projectId, titleOf(row)}});
    }
    std::erase_if(blocks, [](const Block& b) { return b.end <= b.start; });
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const Block& a, const Block& b) { return a.start < b.start; });

    std::vector<WorkSession> sessions;
    for (const WorkSession& session : in.workSessions)
        if (session.startedAt.toMSecsSinceEpoch() < dayEndMs && sessionEndMs(session, nowMs) > dayStartMs)
            sessions.push_back(session);

    qint64 windowStart = 0, windowEnd = 0;
    if (!sessions.empty()) {
        windowStart = sessions.front().startedAt.toMSecsSinceEpoch();
        windowEnd = sessionEndMs(sessions.front(), nowMs);
        for (const WorkSession& session : sessions) {
            windowStart = std::min(windowStart, session.startedAt.toMSecsSinceEpoch());
            windowEnd = std::max(windowEnd, sessionEndMs(session, nowMs));
        }
    } else {
        windowStart = atHour(date, in.businessStartHour).toMSecsSinceEpoch();
        windowEnd = atHour(date, in.businessEndHour).toMSecsSinceEpoch();
    }
    if (!blocks.empty()) {
        windowStart = std::min(windowStart, blocks.front().start);
        for (const Block& block : blocks)
            windowEnd = std::max(windowEnd, block.end);
    }
    const qint64 from = std::max(windowStart, dayStartMs);
    const qint64 to = std::min({windowEnd, dayEndMs, nowMs});

    std::vector<UntrackedGap> gaps;
    const auto consider = [&](qint64 startMs, qint64 endMs, const Block* before, const Block* after) {
        if ((endMs - startMs) / 1000 < shortestGapSeconds) return;
        if (endMs >= nowMs) return; // still open
        for (const DismissedGap& dismissed : in.dismissals)
            if (startMs >= dismissed.start.toMSecsSinceEpoch() && endMs <= dismissed.end.toMSecsSinceEpoch())
                return;
        const QDateTime start = localAt(startMs), end = localAt(endMs);
        std::optional<ActivityEvidence> activity;
        if (in.activityEvidence) activity = in.activityEvidence(start, end);
        const bool hasTarget = activity && activity->target;
        if (!before && !hasTarget) return; // nothing tracked yet that morning

        const GapEvidence evidence = gapEvidenceFor({
            .activityShare = activity ? std::optional(activity->coverage) : std::nullopt,
            .boundaryAfter = after ? after->kind : GapBoundary::nothing,
            .afterTaskId = taskIdOf(after),
            .boundaryBefore = before ? before->kind : GapBoundary::nothing,
            .beforeTaskId = taskIdOf(before),
            .businessEndHour = in.businessEndHour,
            .businessStartHour = in.businessStartHour,
            .start = start,
            .end = end,
            .notes = in.notes,
            .now = now,
            .workSessions = sessions,
        });
        GapClassification classification = classifyGap(evidence);
        if (classification.leaveWithoutAsking() && !hasTarget) return;
        gaps.push_back({start, end, std::move(classification), before ? before->meeting : std::nullopt,
                        before ? before->task : std::nullopt, std::move(activity)});
    };

    qint64 cursor = from;
    const Block* previous = nullptr;
    for (const Block& block : blocks) {
        if (block.end <= from) continue;
        if (block.start >= to) break;
        if (block.start > cursor) consider(cursor, block.start, previous, &block);
        if (block.end > cursor) {
            cursor = block.end;
            previous = &block;
        }
    }
    if (to > cursor) consider(cursor, to, previous, nullptr);
    return gaps;
}

} // namespace orvel
