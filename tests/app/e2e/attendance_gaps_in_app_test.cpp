// Yesterday's meetings and the stretch after one, as the running app works them out and the user settles
// them: the week's report counts a recorded meeting; the replay's card lists the quarter hour after a
// meeting as the meeting running over, and adding it stretches the meeting; the report's card settles a
// tentative meeting as missed until the user says otherwise. In New York. With ORVEL_SCREENSHOT_DIR set it
// saves what it drew there.
#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/meetings/occurrence_attendance_provider.h"
#include "app/core/report/report_providers.h"
#include "app/core/report/untracked_gap_backfill.h"
#include "app/core/router/router.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/shell/app_provider_container.h"
#include "tests/support/app_story.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

class AttendanceGapsInApp : public AppStory {
protected:
    // Wednesday
    AttendanceGapsInApp() : AppStory({"America/New_York", 2026, 3, 11, 10, 0}) {}

    const QDateTime yesterday = local(2026, 3, 10);
    const DateRange week = reportWeekOf(local(2026, 3, 10));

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

    void open() { openApp(QSize(1280, 800)); }

    // The shown items of that name, top to bottom.
    std::vector<QQuickItem*> findAll(const QString& name) const {
        std::vector<QQuickItem*> found;
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            if (!item->isVisible()) return;
            if (item->objectName() == name) found.push_back(item);
            for (QQuickItem* child : item->childItems())
                collect(child);
        };
        collect(window->contentItem());
        std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
        });
        return found;
    }
    // Scrolls the item into its page's view, as a user would before clicking it.
    void bringIntoView(QQuickItem* item) {
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            if (!up->inherits("QQuickFlickable")) continue;
            const QPointF at = item->mapToItem(up->property("contentItem").value<QQuickItem*>(), QPointF());
            const qreal maxY = std::max<qreal>(0, up->property("contentHeight").toReal() - up->height());
            up->setProperty("contentY", std::clamp<qreal>(at.y() - up->height() / 3, 0, maxY));
            drainEvents();
            return;
        }
    }
    void click(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return find(name) && find(name)->isEnabled(); })) << name.toStdString();
        window->grabWindow(); // lays the page out, so the click lands where the item is drawn
        bringIntoView(find(name));
        clickCentre(window.get(), find(name));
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

TEST_F(AttendanceGapsInApp, TheUserSettlesTheStretchAfterAMeetingAndAMeetingOrvelThoughtMissed) {
    const SettingsDao& settings = db().settingsDao();
    await(settings.setBusinessHours(9, 17));
    await(setAiAssistEnabled(settings, true));
    await(setAiFeatureEnabled(settings, AiFeature::meetingAttendanceReconciliation, true));
    await(setAiFeatureEnabled(settings, AiFeature::untrackedGapClassification, true));
    // Yesterday, in business hours 9-17: "Sync" of Website 9:00-10:00, accepted; work on "Fix login"
    // 10:15-11:00; clocked in 9:00-11:00; and "Design review" 14:00-15:00 without project, only "maybe".
    const QString websiteId = genId();
    const QString taskId = genId();
    const QString syncId = genId();
    const QString reviewId = genId();
    {
        auto website = ProjectsCompanion::insert(QStringLiteral("Website"));
        website.id = websiteId;
        auto task = TasksCompanion::insert(QStringLiteral("Fix login"));
        task.id = taskId;
        task.projectId = websiteId;
        auto sync = MeetingsCompanion::insert(QStringLiteral("Sync"), local(2026, 3, 10, 9).toUTC(),
                                              local(2026, 3, 10, 10).toUTC());
        sync.id = syncId;
        sync.projectId = websiteId;
        sync.responseStatus = CalendarResponseStatus::accepted;
        auto review = MeetingsCompanion::insert(
            QStringLiteral("Design review"), local(2026, 3, 10, 14).toUTC(), local(2026, 3, 10, 15).toUTC());
        review.id = reviewId;
        review.responseStatus = CalendarResponseStatus::tentative;
        auto entry = TimeEntriesCompanion::insert(local(2026, 3, 10, 10, 15).toUTC());
        entry.id = genId();
        entry.taskId = taskId;
        entry.projectId = websiteId;
        entry.endedAt = local(2026, 3, 10, 11).toUTC();
        entry.durationSeconds = 45 * 60;
        auto session = WorkSessionsCompanion::insert(yesterday.toUTC(), local(2026, 3, 10, 9).toUTC());
        session.id = genId();
        session.endedAt = local(2026, 3, 10, 11).toUTC();
        write([&](SqlConnection& c) {
            c.insert(db().projects(), website);
            c.insert(db().tasks(), task);
            c.insert(db().meetings(), sync);
            c.insert(db().meetings(), review);
            c.insert(db().timeEntries(), entry);
            c.insert(db().workSessions(), session);
        });
    }
    open();

    // The replay of yesterday lists the quarter hour after Sync as Sync running over.
    container.read(routerProvider)->go(QStringLiteral("/replay"));
    ASSERT_TRUE(waitUntil([&] { return find("replay-empty") || find("replay-list"); }));
    click(QStringLiteral("calendar-previous"));
    ASSERT_TRUE(waitUntil([&] { return textOf("calendar-title") == QStringLiteral("Yesterday"); }));
    const QString gap = QStringLiteral("gap-") + QString::number(local(2026, 3, 10, 10).toMSecsSinceEpoch());
    // The row can show before every one of the day's reads has arrived, with a wider stretch or no
    // meeting before it yet: wait for the settled row.
    const auto settledRow = [&] {
        return find(gap) && showsText(find(gap), QStringLiteral("10:00 AM – 10:15 AM · 0h 15m")) &&
               showsText(find(gap), QStringLiteral("After Sync · Meeting ran over · 75%"));
    };
    ASSERT_TRUE(waitUntil(settledRow));
    EXPECT_EQ(textOf("untracked-gaps-header"), QStringLiteral("One stretch of the day went unrecorded."));
    ASSERT_TRUE(find(gap + QStringLiteral("-meeting")));
    EXPECT_TRUE(find(gap + QStringLiteral("-meeting"))->property("filled").toBool());
    EXPECT_FALSE(find(gap + QStringLiteral("-leave"))->property("filled").toBool());
    bringIntoView(find(gap));
    screenshot(QStringLiteral("attendance_gaps_in_app_replay"));

    // "Add to meeting" stretches Sync over the quarter hour, and the row goes.
    click(gap + QStringLiteral("-meeting"));
    ASSERT_TRUE(waitUntil([&] { return !find(gap); }));
    EXPECT_EQ(await(db().meetingsDao().getMeetingById(syncId))->actualContributionSeconds,
              std::optional<qint64>(4500));
    EXPECT_FALSE(find(QStringLiteral("untracked-gaps-card")));
    screenshot(QStringLiteral("attendance_gaps_in_app_replay_settled"));

    // The week's report: nobody clocked in for the review, so Orvel settled it as missed.
    container.read(routerProvider)->go(QStringLiteral("/report/2026-03-10"));
    const QString key = QStringLiteral("attendance-answer-") + reviewId + u'@' +
                        QString::number(local(2026, 3, 10, 14).toSecsSinceEpoch());
    ASSERT_TRUE(waitUntil([&] { return find(key + QStringLiteral("-notAttended")); }));
    EXPECT_EQ(textOf("attendance-settled-label"), QStringLiteral("Settled by Orvel · 1"));
    EXPECT_FALSE(find(QStringLiteral("attendance-asking-label")));
    EXPECT_TRUE(find(key + QStringLiteral("-notAttended"))->property("isSelected").toBool());
    EXPECT_FALSE(find(key + QStringLiteral("-attended"))->property("isSelected").toBool());
    EXPECT_TRUE(showsText(find(QStringLiteral("attendance-reconciliation-card")),
                          QStringLiteral("Tue 10, 14:00 · You were not clocked in")));
    const auto tuesdayMeetings = [&] {
        const std::vector<QQuickItem*> cells = findAll(QStringLiteral("report-row-meetings"));
        return cells.size() == 7 ? cells[2]->property("text").toString() : QString();
    };
    ASSERT_TRUE(waitUntil([&] { return tuesdayMeetings() == QStringLiteral("1h 15m"); }))
        << tuesdayMeetings().toStdString();
    bringIntoView(find(QStringLiteral("attendance-reconciliation-card")));
    screenshot(QStringLiteral("attendance_gaps_in_app_report"));

    // An answer the database refuses is told in a snack bar, and the meeting stays on the card.
    expectedFailure = QStringLiteral("disk full");
    write([](SqlConnection& c) {
        c.executeScript(QStringLiteral("CREATE TRIGGER refuse_meetings BEFORE UPDATE ON meetings "
                                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    });
    click(key + QStringLiteral("-attended"));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("snack-bar")); }));
    EXPECT_TRUE(showsText(find(QStringLiteral("snack-bar")),
                          QStringLiteral("Couldn't save your answer for Design review: the database refused "
                                         "the change.")));
    screenshot(QStringLiteral("attendance_gaps_in_app_report_refused"));
    write([](SqlConnection& c) { c.executeScript(QStringLiteral("DROP TRIGGER refuse_meetings;")); });
    ASSERT_TRUE(find(key + QStringLiteral("-attended")));

    // "Attended" takes it off the card and its hour into Tuesday's meetings.
    click(key + QStringLiteral("-attended"));
    ASSERT_TRUE(waitUntil([&] { return !find(QStringLiteral("attendance-reconciliation-card")); }));
    EXPECT_EQ(await(db().meetingsDao().getMeetingById(reviewId))->attendanceIntent,
              std::optional(AttendanceIntent::attended));
    ASSERT_TRUE(waitUntil([&] { return tuesdayMeetings() == QStringLiteral("2h 15m"); }))
        << tuesdayMeetings().toStdString();
    screenshot(QStringLiteral("attendance_gaps_in_app_report_answered"));
}
