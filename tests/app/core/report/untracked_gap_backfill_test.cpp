// Answering an untracked gap writes its time and its dismissal together, or nothing.
#include "app/core/database/argument_error.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/report/untracked_gap_backfill.h"
#include "tests/app/core/report/report_rows.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

const QString p1 = QStringLiteral("p1"), t1 = QStringLiteral("t1");

class UntrackedGapBackfillTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};
    test::DatabaseFixture f_;
    UntrackedGapBackfill backfill_{std::shared_ptr<AppDatabase>(f_.db.get(), [](AppDatabase*) {})};
    const QDateTime day_ = local(2026, 3, 3);

    static QDateTime at(int h, int m = 0) { return local(2026, 3, 3, h, m); }

    void SetUp() override {
        auto project = ProjectsCompanion::insert(QStringLiteral("Alpha"));
        project.id = p1;
        auto task = TasksCompanion::insert(QStringLiteral("Write"));
        task.id = t1;
        task.projectId = p1;
        f_.run([&](SqlConnection& c) {
            c.insert(f_.db->projects(), project);
            c.insert(f_.db->tasks(), task);
        });
    }

    void addMeeting(const QDateTime& start, const QDateTime& end, bool recurring) {
        auto meeting = MeetingsCompanion::insert(QStringLiteral("Sync"), start.toUTC(), end.toUTC());
        meeting.id = QStringLiteral("m1");
        meeting.projectId = p1;
        if (recurring) meeting.recurrence = QStringLiteral("RRULE:FREQ=WEEKLY");
        f_.run([&](SqlConnection& c) { c.insert(f_.db->meetings(), meeting); });
    }
    void addEntry(const std::optional<QString>& taskId, const QDateTime& start, const QDateTime& end) {
        test::await(f_.db->timeEntriesDao().createManualEntry(taskId, p1, start.toUTC(), end.toUTC()));
    }

    std::vector<TimeEntry> entries() {
        return f_.run([&](SqlConnection& c) {
            return c.select(f_.db->timeEntries()).orderBy({f_.db->timeEntries().startedAt.asc()}).get();
        });
    }
    std::optional<qint64> contribution() {
        return test::await(f_.db->meetingsDao().getMeetingById(QStringLiteral("m1")))
            ->actualContributionSeconds;
    }

    // The day's gaps from what is stored, with the user clocked in from 9:00 to 12:00.
    std::vector<UntrackedGap> gaps() {
        UntrackedGapsInput in;
        in.day = day_;
        in.now = local(2026, 3, 4, 12);
        in.workSessions = {test::sessionRow(at(9), at(12))};
        f_.run([&](SqlConnection& c) {
            for (const Meeting& m : c.select(f_.db->meetings()).get())
                in.meetings.push_back({m, std::nullopt, false});
            for (const TimeEntry& e : c.select(f_.db->timeEntries()).get())
                in.timeEntries.push_back({e, std::nullopt, std::nullopt});
        });
        in.dismissals = test::await(f_.db->untrackedGapDismissalsDao().watchDismissedOn(day_).first());
        return findUntrackedGaps(in);
    }
    // The one gap listed now.
    UntrackedGap onlyGap() {
        const auto listed = gaps();
        EXPECT_EQ(listed.size(), 1u);
        return listed.empty() ? UntrackedGap{} : listed.front();
    }
};

template <typename F> std::pair<QString, QString> argumentErrorOf(F&& f) {
    try {
        f();
    } catch (const ArgumentError& e) {
        return {e.name(), e.message()};
    }
    return {};
}

} // namespace

TEST_F(UntrackedGapBackfillTest, AnOverrunExtendsASingleMeeting) {
    addMeeting(at(10), at(10, 30), false);
    addEntry(t1, at(10, 45), at(12));
    const UntrackedGap gap = onlyGap();
    ASSERT_EQ(gap.start, at(10, 30));
    ASSERT_EQ(gap.classification.kind, GapKind::meetingOverran);
    test::await(backfill_.accept(day_, gap, GapKind::meetingOverran));
    EXPECT_EQ(contribution(), std::optional<qint64>(2700));
    EXPECT_EQ(entries().size(), 1u);
    EXPECT_TRUE(gaps().empty());
    // The meeting alone now covers the stretch.
    EXPECT_EQ(f_.count(QStringLiteral("untracked_gap_dismissals")), 1);
}

TEST_F(UntrackedGapBackfillTest, AnOverrunOfARecurringMeetingIsLoggedToItsProject) {
    addMeeting(at(10), at(10, 30), true);
    addEntry(t1, at(10, 45), at(12));
    const UntrackedGap gap = onlyGap();
    ASSERT_TRUE(gap.meetingBefore && gap.meetingBefore->recurring);
    test::await(backfill_.accept(day_, gap, GapKind::meetingOverran));
    EXPECT_EQ(contribution(), std::nullopt);
    const auto rows = entries();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].startedAt, at(10, 30));
    EXPECT_EQ(rows[0].endedAt, std::optional(at(10, 45)));
    EXPECT_EQ(rows[0].durationSeconds, std::optional<qint64>(900));
    EXPECT_EQ(rows[0].projectId, std::optional(p1));
    EXPECT_EQ(rows[0].taskId, std::nullopt);
    EXPECT_TRUE(gaps().empty());
}

TEST_F(UntrackedGapBackfillTest, KeptWorkingIsLoggedToTheTaskOrProjectBefore) {
    for (const std::optional<QString>& taskBefore : {std::optional(t1), std::optional<QString>()}) {
        f_.run([](SqlConnection& c) {
            c.execute(QStringLiteral("DELETE FROM time_entries"));
            c.execute(QStringLiteral("DELETE FROM untracked_gap_dismissals"));
        });
        addEntry(taskBefore, at(9), at(10));
        addEntry(t1, at(10, 40), at(12));
        const UntrackedGap gap = onlyGap();
        ASSERT_TRUE(gap.taskBefore);
        test::await(backfill_.accept(day_, gap, GapKind::undertrackedPreviousTask));
        const auto rows = entries();
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[1].startedAt, at(10));
        EXPECT_EQ(rows[1].endedAt, std::optional(at(10, 40)));
        EXPECT_EQ(rows[1].taskId, taskBefore);
        EXPECT_EQ(rows[1].projectId, std::optional(p1));
        EXPECT_TRUE(gaps().empty());
    }
}

TEST_F(UntrackedGapBackfillTest, RefusesAnAnswerWithNothingToFill) {
    addEntry(t1, at(9), at(10));
    addEntry(t1, at(10, 40), at(12));
    UntrackedGap gap = onlyGap();
    using Error = std::pair<QString, QString>;
    const Error nothing{QStringLiteral("kind"), QStringLiteral("nothing to backfill for gap")};
    for (const GapKind kind : {GapKind::meetingOverran, GapKind::breakTaken, GapKind::contextSwitch})
        EXPECT_EQ(argumentErrorOf([&] { test::await(backfill_.accept(day_, gap, kind)); }), nothing);
    const Error noActivity{QStringLiteral("gap"), QStringLiteral("no activity to log")};
    EXPECT_EQ(argumentErrorOf([&] { test::await(backfill_.acceptActivity(day_, gap)); }), noActivity);
    // A focus without a target, or a target without a focus, is no activity to log either.
    gap.activity = ActivityEvidence{.coverage = 1, .focus = ActivityFocus{.app = QStringLiteral("Code")}};
    EXPECT_EQ(argumentErrorOf([&] { test::await(backfill_.acceptActivity(day_, gap)); }), noActivity);
    gap.activity = ActivityEvidence{.coverage = 1, .target = ActivityTarget{.taskId = t1, .title = {}}};
    EXPECT_EQ(argumentErrorOf([&] { test::await(backfill_.acceptActivity(day_, gap)); }), noActivity);
    EXPECT_EQ(entries().size(), 2u);
    EXPECT_EQ(f_.count(QStringLiteral("untracked_gap_dismissals")), 0);
    EXPECT_EQ(gaps().size(), 1u);
}

TEST_F(UntrackedGapBackfillTest, ActivityLogsTheFocusSpanAndDismissesTheWholeGap) {
    addEntry(t1, at(9), at(10));
    addEntry(t1, at(11), at(12));
    UntrackedGap gap = onlyGap();
    ActivityFocus focus{.app = QStringLiteral("Code"), .start = at(10, 10), .end = at(10, 50)};
    for (const std::optional<QString>& target : {std::optional(t1), std::optional<QString>()}) {
        gap.activity = ActivityEvidence{
            .coverage = 0.7,
            .focus = focus,
            .target = ActivityTarget{target, p1, QStringLiteral("Write"), ActivityMatch::repository}};
        test::await(backfill_.acceptActivity(day_, gap));
        const auto rows = entries();
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[1].startedAt, at(10, 10));
        EXPECT_EQ(rows[1].endedAt, std::optional(at(10, 50)));
        EXPECT_EQ(rows[1].taskId, target);
        EXPECT_EQ(rows[1].projectId, std::optional(p1));
        EXPECT_TRUE(gaps().empty()); // 10:00-10:10 and 10:50-11:00 are short, and dismissed with it
        f_.run([&](SqlConnection& c) {
            c.execute(QStringLiteral("DELETE FROM time_entries WHERE id = ?"), {rows[1].id});
        });
    }
    EXPECT_EQ(f_.count(QStringLiteral("untracked_gap_dismissals")), 1);
}

TEST_F(UntrackedGapBackfillTest, LeavingOnlyDismisses) {
    addMeeting(at(10), at(10, 30), false);
    addEntry(t1, at(10, 45), at(12));
    const UntrackedGap gap = onlyGap();
    test::await(backfill_.leave(day_, gap));
    test::await(backfill_.leave(day_, gap)); // twice changes nothing
    EXPECT_EQ(contribution(), std::nullopt);
    EXPECT_EQ(entries().size(), 1u);
    EXPECT_EQ(f_.count(QStringLiteral("untracked_gap_dismissals")), 1);
    EXPECT_TRUE(gaps().empty());
}

TEST_F(UntrackedGapBackfillTest, AFailedDismissalWritesNothing) {
    addMeeting(at(10), at(10, 30), false);
    addEntry(std::nullopt, at(10, 45), at(11));
    addEntry(t1, at(11, 30), at(12));
    f_.run([](SqlConnection& c) {
        c.execute(QStringLiteral("CREATE TRIGGER refuse_dismissal BEFORE INSERT ON untracked_gap_dismissals "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    });
    const auto listed = gaps();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_ANY_THROW(test::await(backfill_.accept(day_, listed[0], GapKind::meetingOverran)));
    EXPECT_ANY_THROW(test::await(backfill_.accept(day_, listed[1], GapKind::undertrackedPreviousTask)));
    EXPECT_EQ(contribution(), std::nullopt);
    EXPECT_EQ(entries().size(), 2u);
    EXPECT_EQ(gaps(), listed);
}
