// Yesterday's unanswered meeting, settled from its recording, and the stretch after it, as the running
// app works them out: the week's report counts the meeting, the day lists the quarter hour after it as a
// meeting that ran over, and adding it to the meeting stretches the meeting over it. In New York.
#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/meetings/occurrence_attendance_provider.h"
#include "app/core/report/report_providers.h"
#include "app/core/report/untracked_gap_backfill.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/shell/app_provider_container.h"
#include "tests/support/app_window.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

class AttendanceGapsInApp : public ::testing::Test {
protected:
    ScopedTimeZone zone{"America/New_York"};
    TestClock clock{local(2026, 3, 11, 10, 0)}; // Wednesday
    ScopedClock installed{clock};
    QmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};
    ProviderContainer container{overrides()};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    const QDateTime yesterday = local(2026, 3, 10);
    const DateRange week = reportWeekOf(local(2026, 3, 10));

    std::vector<Override> overrides() {
        std::vector<Override> list{appDataDirectoryProvider.overrideWithValue(dir.path())};
        for (auto& o : shellOverrides())
            list.push_back(std::move(o));
        return list;
    }

    void TearDown() override {
        closeAppWindow(window);
        drainEvents();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }

    AppDatabase& db() { return *container.read(appDatabaseProvider); }
    template <typename F> void write(F f) { await(db().run(std::move(f))); }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            await(db().run([](SqlConnection&) {}));
            drainEvents();
        }
    }

    // Sync 9:00-10:00 yesterday on a calendar whose attendance is optional, never answered, recorded;
    // the user clocked in 9:00-12:00 and timed work from 10:15.
    QString seed() {
        const CalendarAccount account = await(
            db().calendarAccountsDao().upsertAccount(QStringLiteral("me@example.com"), std::nullopt,
                                                     QStringLiteral("google_refresh_token:me@example.com")));
        const CalendarSubscription calendar = await(db().calendarSubscriptionsDao().upsertSubscription(
            account.id, QStringLiteral("team"), QStringLiteral("Team"), std::nullopt));
        await(db().calendarSubscriptionsDao().setOptionalAttendanceDefault(calendar.id, true));

        auto meeting = MeetingsCompanion::insert(QStringLiteral("Sync"), local(2026, 3, 10, 9).toUTC(),
                                                 local(2026, 3, 10, 10).toUTC());
        const QString meetingId = genId();
        meeting.id = meetingId;
        meeting.calendarSubscriptionId = calendar.id;
        auto recording = MeetingRecordingsCompanion::insert(meetingId);
        recording.id = genId();
        recording.status = RecordingStatus::completed;
        recording.startedAt = local(2026, 3, 10, 9, 2).toUTC();
        auto session = WorkSessionsCompanion::insert(yesterday.toUTC(), local(2026, 3, 10, 9).toUTC());
        session.id = genId();
        session.endedAt = local(2026, 3, 10, 12).toUTC();
        auto entry = TimeEntriesCompanion::insert(local(2026, 3, 10, 10, 15).toUTC());
        entry.id = genId();
        entry.endedAt = local(2026, 3, 10, 12).toUTC();
        entry.durationSeconds = 105 * 60;
        write([&](SqlConnection& c) {
            c.insert(db().meetings(), meeting);
            c.insert(db().meetingRecordings(), recording);
            c.insert(db().workSessions(), session);
            c.insert(db().timeEntries(), entry);
        });
        return meetingId;
    }

    // Yesterday's gaps from what the running app holds for the week.
    std::vector<UntrackedGap> gaps() {
        UntrackedGapsInput in;
        in.day = yesterday;
        in.now = clock.now();
        in.meetings = container.read(reportMeetingsProvider(week));
        in.occurrenceAttendance = container.read(occurrenceAttendanceProvider);
        in.inferredIntents = container.read(weekAttendanceReconciliationProvider(week)).inferredIntents;
        for (const TimeEntry& e : container.read(reportTimeEntriesProvider(week)).valueOr({}))
            in.timeEntries.push_back({e, std::nullopt, std::nullopt});
        in.workSessions = container.read(reportWorkSessionsProvider(week)).valueOr({});
        in.dismissals = await(db().untrackedGapDismissalsDao().watchDismissedOn(yesterday).first());
        return findUntrackedGaps(in);
    }

    void open() {
        QString error;
        window = showAppWindow(engine, container, QSize(1280, 800), &error);
        ASSERT_TRUE(window && error.isEmpty()) << error.toStdString();
        ASSERT_TRUE(waitUntil([&] { return findVisibleItem(window.get(), "day-planner-screen"); }));
        drainEvents();
    }
};

} // namespace

TEST_F(AttendanceGapsInApp, ARecordedMeetingCountsAndItsOverrunIsAddedToIt) {
    const QString sync = seed();
    open();
    Subscription keep = container.listen(weeklyReportProvider(week), [](const WeeklyReport&) {});
    settle();

    const WeekAttendanceReconciliation reconciliation =
        container.read(weekAttendanceReconciliationProvider(week));
    ASSERT_EQ(reconciliation.applied.size(), 1u);
    EXPECT_EQ(reconciliation.applied[0].target.meetingId, sync);
    EXPECT_EQ(reconciliation.applied[0].intent(), AttendanceIntent::attended);
    EXPECT_EQ(reconciliation.applied[0].inference.attendanceSignals,
              (std::vector<AttendanceSignal>{AttendanceSignal::recording, AttendanceSignal::clockedIn}));
    EXPECT_TRUE(reconciliation.needsAnswer.empty());
    EXPECT_EQ(reconciliation.inferredIntents.value(attendanceOccurrenceKey(sync, local(2026, 3, 10, 9))),
              AttendanceIntent::attended);
    const WeeklyReport report = container.read(weeklyReportProvider(week));
    EXPECT_EQ(report.days[2].meetingTime(), 1h);
    EXPECT_EQ(report.recordedTime, 1h + 105min);

    const std::vector<UntrackedGap> listed = gaps();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].start, local(2026, 3, 10, 10));
    EXPECT_EQ(listed[0].end, local(2026, 3, 10, 10, 15));
    EXPECT_EQ(gapKindLabel(listed[0].classification.kind), QStringLiteral("Meeting ran over"));
    ASSERT_TRUE(listed[0].meetingBefore);
    EXPECT_EQ(listed[0].meetingBefore->title, QStringLiteral("Sync"));

    await(
        container.read(untrackedGapBackfillProvider)->accept(yesterday, listed[0], GapKind::meetingOverran));
    settle();
    EXPECT_EQ(await(db().meetingsDao().getMeetingById(sync))->actualContributionSeconds,
              std::optional<qint64>(4500));
    EXPECT_TRUE(gaps().empty());
    EXPECT_EQ(container.read(weeklyReportProvider(week)).days[2].meetingTime(), 75min);
}
