// Finding and explaining the untracked stretches of a working day.
#include "app/core/report/untracked_gaps.h"
#include "app/core/time/local_day.h"
#include "tests/app/core/report/report_rows.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::local;
using test::meetingWith;
using test::sessionRow;

namespace {

TimeEntryWithTaskAndProject entry(const QDateTime& start, const std::optional<QDateTime>& end,
                                  const std::optional<QString>& taskId = QStringLiteral("t1")) {
    TimeEntryWithTaskAndProject row;
    row.entry = test::entryRow(QStringLiteral("p1"), start, end);
    row.entry.taskId = taskId;
    if (taskId) {
        Task task;
        task.id = *taskId;
        task.title = QStringLiteral("Task ") + *taskId;
        row.task = task;
    }
    return row;
}

ActivityEvidence pointingAt(const QString& taskId, double coverage = 0.8) {
    return {.coverage = coverage,
            .focus = std::nullopt,
            .target = ActivityTarget{taskId, QStringLiteral("p1"), QStringLiteral("Task"),
                                     ActivityMatch::branchName}};
}

using Span = std::pair<QDateTime, QDateTime>;

class UntrackedGapsTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};

    // Tuesday 3 March 2026, seen on Wednesday.
    UntrackedGapsInput day(int d = 3) const {
        UntrackedGapsInput in;
        in.day = local(2026, 3, d);
        in.now = local(2026, 3, d + 1, 12);
        return in;
    }

    static std::vector<Span> spans(const std::vector<UntrackedGap>& gaps) {
        std::vector<Span> out;
        for (const UntrackedGap& gap : gaps)
            out.emplace_back(gap.start, gap.end);
        return out;
    }
    static QDateTime at(int h, int m = 0, int s = 0) { return local(2026, 3, 3, h, m, s); }
};

} // namespace

TEST(GapClassificationTest, ScoresTheKindsAndPicksTheLargestShare) {
    // Fifteen minutes between a meeting and a timer, clocked in all through, mid-morning.
    const GapEvidence overran{.duration = 15min,
                              .boundaryBefore = GapBoundary::meeting,
                              .boundaryAfter = GapBoundary::timeEntry,
                              .clockedInShare = 1.0,
                              .withinBusinessHours = true};
    const GapClassification c = classifyGap(overran);
    EXPECT_EQ(c.kind, GapKind::meetingOverran);
    ASSERT_EQ(c.shares.size(), 3u);
    EXPECT_NEAR(c.shares.at(GapKind::breakTaken), 0.046, 0.0005);
    EXPECT_NEAR(c.shares.at(GapKind::meetingOverran), 0.750, 0.0005);
    EXPECT_NEAR(c.shares.at(GapKind::contextSwitch), 0.204, 0.0005);
    EXPECT_FALSE(c.leaveWithoutAsking());
    EXPECT_EQ(gapKindLabel(c.kind), QStringLiteral("Meeting ran over"));

    // Half an hour with nothing to go on: break and switch both score 0, and the tie goes to the break.
    const GapClassification tie = classifyGap({.duration = 30min, .withinBusinessHours = true});
    EXPECT_EQ(tie.kind, GapKind::breakTaken);
    EXPECT_DOUBLE_EQ(tie.shares.at(GapKind::breakTaken), 0.5);
    EXPECT_FALSE(tie.leaveWithoutAsking());

    // Lunch, not clocked in: a sure break, left without asking.
    const GapClassification lunch = classifyGap({.duration = 50min,
                                                 .boundaryBefore = GapBoundary::timeEntry,
                                                 .clockedInShare = 0.0,
                                                 .withinBusinessHours = true,
                                                 .overlapsLunch = true});
    EXPECT_EQ(lunch.kind, GapKind::breakTaken);
    EXPECT_TRUE(lunch.leaveWithoutAsking());

    // The same task on both sides while clocked in: the timer was simply off.
    const GapClassification kept = classifyGap({.duration = 40min,
                                                .boundaryBefore = GapBoundary::timeEntry,
                                                .boundaryAfter = GapBoundary::timeEntry,
                                                .sameWorkBothSides = true,
                                                .clockedInShare = 1.0,
                                                .withinBusinessHours = true,
                                                .activityShare = 0.9});
    EXPECT_EQ(kept.kind, GapKind::undertrackedPreviousTask);
    EXPECT_EQ(gapKindLabel(kept.kind), QStringLiteral("Kept working"));
}

TEST_F(UntrackedGapsTest, EvidenceReadsTheGapsSurroundings) {
    Note note;
    note.createdAt = at(8).toUTC();
    note.updatedAt = at(11).toUTC();
    const std::vector<Note> notes{note};
    const std::vector<WorkSession> sessions{sessionRow(at(9), at(10, 15)),
                                            sessionRow(at(10, 45), std::nullopt)};
    const GapEvidenceInput base{.boundaryAfter = GapBoundary::timeEntry,
                                .afterTaskId = QStringLiteral("t1"),
                                .boundaryBefore = GapBoundary::timeEntry,
                                .beforeTaskId = QStringLiteral("t1"),
                                .start = at(10),
                                .end = at(11),
                                .notes = notes,
                                .now = at(16),
                                .workSessions = sessions};
    const GapEvidence e = gapEvidenceFor(base);
    EXPECT_EQ(e.duration, 1h);
    EXPECT_TRUE(e.sameWorkBothSides);
    EXPECT_EQ(e.clockedInShare, std::optional(0.5)); // 15 min closed, 15 min of the open one
    EXPECT_FALSE(e.noteEdited);                      // changed exactly at the gap's end
    EXPECT_TRUE(e.withinBusinessHours);
    EXPECT_FALSE(e.overlapsLunch);

    struct Case {
        const char* name;
        QDateTime start, end;
        bool businessHours, lunch;
    };
    const Case cases[] = {
        {"midpoint on the end hour", at(16, 30), at(17, 30), false, false},
        {"midpoint just before it", at(16, 29), at(17, 29), true, false},
        {"ending as lunch begins", at(11), at(11, 30), true, false},
        {"ending a minute into it", at(11), at(11, 31), true, true},
        {"starting as it ends", at(13, 30), at(14), true, false},
        {"from the evening past midnight", at(22), local(2026, 3, 4, 0, 30), false, false},
        {"from the morning past midnight", at(9), local(2026, 3, 4, 0, 30), true, true},
    };
    for (const Case& c : cases) {
        GapEvidenceInput in = base;
        in.start = c.start;
        in.end = c.end;
        const GapEvidence got = gapEvidenceFor(in);
        EXPECT_EQ(got.withinBusinessHours, c.businessHours) << c.name;
        EXPECT_EQ(got.overlapsLunch, c.lunch) << c.name;
    }

    GapEvidenceInput other = base;
    other.afterTaskId = QStringLiteral("t2");
    other.workSessions = {};
    other.start = at(7, 30);
    other.end = at(8, 30);
    const GapEvidence o = gapEvidenceFor(other);
    EXPECT_FALSE(o.sameWorkBothSides);
    EXPECT_EQ(o.clockedInShare, std::nullopt);
    EXPECT_TRUE(o.noteEdited); // created during it
}

TEST_F(UntrackedGapsTest, AMeetingThatRanOverIsListed) {
    UntrackedGapsInput in = day();
    in.meetings = {meetingWith(QStringLiteral("Sync"), at(9), at(10))};
    in.timeEntries = {entry(at(10, 15), at(12))};
    in.workSessions = {sessionRow(at(9), at(12))};
    const std::vector<UntrackedGap> gaps = findUntrackedGaps(in);
    ASSERT_EQ(spans(gaps), (std::vector<Span>{{at(10), at(10, 15)}}));
    EXPECT_EQ(gaps[0].classification.kind, GapKind::meetingOverran);
    EXPECT_NEAR(gaps[0].classification.confidence(), 0.750, 0.0005);
    ASSERT_TRUE(gaps[0].meetingBefore);
    EXPECT_EQ(gaps[0].meetingBefore->meetingId, QStringLiteral("Sync"));
    EXPECT_EQ(gaps[0].meetingBefore->start, at(9));
    EXPECT_FALSE(gaps[0].taskBefore);
    EXPECT_EQ(gaps[0].duration(), 15min);

    // Ten minutes is enough, a second less is not.
    in.timeEntries = {entry(at(10, 10), at(12))};
    EXPECT_EQ(findUntrackedGaps(in).size(), 1u);
    in.timeEntries = {entry(at(10, 9, 59), at(12))};
    EXPECT_TRUE(findUntrackedGaps(in).empty());

    // A meeting whose recorded time runs past its end covers the stretch.
    in.timeEntries = {entry(at(10, 15), at(12))};
    in.meetings[0].meeting.actualContributionSeconds = 75 * 60;
    EXPECT_TRUE(findUntrackedGaps(in).empty());
    // A meeting that does not count (declined) leaves its hour open.
    in.meetings[0].meeting.actualContributionSeconds.reset();
    in.meetings[0].meeting.responseStatus = CalendarResponseStatus::declined;
    EXPECT_TRUE(findUntrackedGaps(in).empty()); // nothing before 10:15 any more: the morning's start

    // Out of office: nothing at all.
    in.meetings[0].meeting.responseStatus.reset();
    in.outOfOffice = true;
    EXPECT_TRUE(findUntrackedGaps(in).empty());
}

TEST_F(UntrackedGapsTest, WhatCoversTheDayLeavesNoGap) {
    UntrackedGapsInput in = day();
    in.workSessions = {sessionRow(at(9), at(13))};
    // Overlapping and nested entries, the inner one ending first.
    in.timeEntries = {entry(at(9), at(11)), entry(at(9, 30), at(10)), entry(at(10, 30), at(13))};
    EXPECT_TRUE(findUntrackedGaps(in).empty());

    // A running entry lasts until now; a gap reaching now is still open.
    in = day();
    in.now = at(15);
    in.workSessions = {sessionRow(at(9), std::nullopt)};
    in.timeEntries = {entry(at(9), at(10)), entry(at(11), std::nullopt)};
    EXPECT_EQ(spans(findUntrackedGaps(in)), (std::vector<Span>{{at(10), at(11)}}));
    in.timeEntries = {entry(at(9), at(10))};
    EXPECT_TRUE(findUntrackedGaps(in).empty());
    // One not started yet is ignored.
    in.timeEntries = {entry(at(9), at(10)), entry(at(15, 30), std::nullopt)};
    EXPECT_TRUE(findUntrackedGaps(in).empty());
}

TEST_F(UntrackedGapsTest, DismissalsHideOnlyTheWholeGap) {
    UntrackedGapsInput in = day();
    in.workSessions = {sessionRow(at(9), at(12))};
    in.timeEntries = {entry(at(9), at(10)), entry(at(10, 30), at(12), QStringLiteral("t2"))};
    ASSERT_EQ(findUntrackedGaps(in).size(), 1u);
    in.dismissals = {{at(10), at(10, 20)}};
    EXPECT_EQ(findUntrackedGaps(in).size(), 1u);
    // Stored in UTC, compared as instants.
    in.dismissals = {{at(9, 55).toUTC(), at(10, 30).toUTC()}};
    EXPECT_TRUE(findUntrackedGaps(in).empty());
}

TEST_F(UntrackedGapsTest, SureBreaksAndTheMorningNeedAnActivityTarget) {
    // Lunch outside business hours, between two stretches of the same work, not clocked in over it.
    UntrackedGapsInput in = day();
    in.businessEndHour = 12;
    in.workSessions = {sessionRow(at(9), at(12)), sessionRow(at(13), at(17))};
    in.timeEntries = {entry(at(9), at(12)), entry(at(13), at(17))};
    EXPECT_TRUE(findUntrackedGaps(in).empty());

    std::vector<Span> asked;
    in.activityEvidence = [&](const QDateTime& s, const QDateTime& e) -> std::optional<ActivityEvidence> {
        asked.emplace_back(s, e);
        return pointingAt(QStringLiteral("t9"), 0);
    };
    const std::vector<UntrackedGap> gaps = findUntrackedGaps(in);
    ASSERT_EQ(spans(gaps), (std::vector<Span>{{at(12), at(13)}}));
    EXPECT_EQ(gaps[0].classification.kind, GapKind::breakTaken);
    EXPECT_EQ(gaps[0].activity, pointingAt(QStringLiteral("t9"), 0));
    EXPECT_EQ(asked, (std::vector<Span>{{at(12), at(13)}}));

    // The morning before the first block: only with an activity target.
    in = day();
    in.workSessions = {sessionRow(at(8), at(12))};
    in.timeEntries = {entry(at(9), at(12))};
    EXPECT_TRUE(findUntrackedGaps(in).empty());
    in.activityEvidence = [](const QDateTime&, const QDateTime&) {
        return std::optional(ActivityEvidence{});
    };
    EXPECT_TRUE(findUntrackedGaps(in).empty()); // evidence, but nothing it points at
    in.activityEvidence = [](const QDateTime&, const QDateTime&) {
        return std::optional(pointingAt(QStringLiteral("t1")));
    };
    const std::vector<UntrackedGap> morning = findUntrackedGaps(in);
    ASSERT_EQ(spans(morning), (std::vector<Span>{{at(8), at(9)}}));
    EXPECT_FALSE(morning[0].meetingBefore);
    EXPECT_FALSE(morning[0].taskBefore);
}

TEST_F(UntrackedGapsTest, WithoutSessionsTheBusinessHoursFrameTheDay) {
    UntrackedGapsInput in = day();
    in.businessEndHour = 12;
    in.timeEntries = {entry(at(9), at(11), std::nullopt)};
    const std::vector<UntrackedGap> gaps = findUntrackedGaps(in);
    ASSERT_EQ(spans(gaps), (std::vector<Span>{{at(11), at(12)}}));
    ASSERT_TRUE(gaps[0].taskBefore);
    EXPECT_EQ(gaps[0].taskBefore->title, QStringLiteral("Unassigned"));
    EXPECT_EQ(gaps[0].taskBefore->taskId, std::nullopt);
    EXPECT_EQ(gaps[0].taskBefore->projectId, std::optional(QStringLiteral("p1")));
    // An entry past the business hours widens the window to its end.
    in.timeEntries.push_back(entry(at(12, 30), at(13)));
    EXPECT_EQ(spans(findUntrackedGaps(in)), (std::vector<Span>{{at(11), at(12, 30)}}));
}

TEST_F(UntrackedGapsTest, DayBoundariesAndSkippedHoursUseRealTime) {
    // New York springs forward at 2:00 on 8 March 2026: 1:30 to 3:15 is 45 real minutes.
    UntrackedGapsInput in = day(8);
    in.businessStartHour = 0;
    in.timeEntries = {entry(local(2026, 3, 8, 0, 30), local(2026, 3, 8, 1, 30)),
                      entry(local(2026, 3, 8, 3, 15), local(2026, 3, 8, 4))};
    in.workSessions = {sessionRow(local(2026, 3, 8, 0, 30), local(2026, 3, 8, 4))};
    const std::vector<UntrackedGap> gaps = findUntrackedGaps(in);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].duration(), 45min);

    // Havana springs forward at midnight on 8 March 2026: the day starts at 1:00, and an entry from the
    // evening before is cut there.
    test::ScopedTimeZone havana{"America/Havana"};
    UntrackedGapsInput h;
    h.day = localMidnight(QDate(2026, 3, 8));
    h.now = local(2026, 3, 9, 12);
    ASSERT_EQ(h.day, local(2026, 3, 8, 1));
    h.timeEntries = {entry(local(2026, 3, 7, 22), local(2026, 3, 8, 1, 30)),
                     entry(local(2026, 3, 8, 2), local(2026, 3, 8, 3), QStringLiteral("t2"))};
    const std::vector<UntrackedGap> night = findUntrackedGaps(h);
    ASSERT_EQ(spans(night), (std::vector<Span>{{local(2026, 3, 8, 1, 30), local(2026, 3, 8, 2)}}));
    // The end of the day is the next midnight: an entry up to 23:00 leaves the last hour open.
    h.timeEntries.push_back(entry(local(2026, 3, 8, 3), local(2026, 3, 8, 23)));
    h.timeEntries.push_back(entry(local(2026, 3, 9, 0, 10), local(2026, 3, 9, 1)));
    EXPECT_EQ(spans(findUntrackedGaps(h)).back(), Span(local(2026, 3, 8, 23), local(2026, 3, 9)));
}
