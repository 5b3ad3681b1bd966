// Calendar accounts in the running app, from a fresh database: Settings → Calendars connects a Google
// account through the app's own sign-in (Google and the browser faked behind its providers), a manual sync
// puts its meetings on the week, unticking a calendar whose meeting holds a recording asks first and
// deletes the audio before the rows, and disconnecting removes the account and its keychain entry.
#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/daos/meeting_recordings_dao.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/shell/adaptive_shell.h"
#include "app/shell/app_main.h"
#include "tests/support/app_window.h"
#include "tests/support/calendar_settings.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_google.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/in_app_host.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

TEST(CalendarAccountsInApp, ConnectSyncUntickARecordedCalendarAndDisconnect) {
    const ScopedTimeZone zone("America/New_York");
    TestClock clock(local(2025, 3, 4, 10, 0));
    ScopedClock useClock(clock);
    QmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};
    QTemporaryDir cache{scratchTemplate()};

    FakeGoogle google;
    google.signInAs(QStringLiteral("a@x.com"), QStringLiteral("Ann"));
    google.setCalendars({{"a@x.com", "Ann"}, {"team", "Team"}});
    google.setEvents(QStringLiteral("a@x.com"),
                     QJsonArray{FakeGoogle::event("review", "Design review", local(2025, 3, 5, 14),
                                                  local(2025, 3, 5, 15))});
    google.setEvents(
        QStringLiteral("team"),
        QJsonArray{FakeGoogle::event("retro", "Team retro", local(2025, 3, 6, 11), local(2025, 3, 6, 12))});

    InAppHost host(dir.path(), QSize(1280, 900));
    FakeNativeChannel native(host.pair.first(), u"meeting_transcription");
    native.answerNothing(QStringLiteral("deleteAudio"));
    std::vector<Override> overrides = google.overrides();
    overrides.push_back(appCacheDirectoryProvider.overrideWithValue(cache.path()));
    std::unique_ptr<ProviderContainer> container = await(appMain(host, std::move(overrides)));
    ASSERT_TRUE(container && host.window && host.error.isEmpty()) << host.error.toStdString();
    QQuickWindow* window = host.window.get();
    const auto find = [&](const QString& name) { return findVisibleItem(window, name); };
    ASSERT_TRUE(waitUntil([&] { return find("day-planner-screen"); }));
    AppDatabase& db = *container->read(appDatabaseProvider);

    // Connect: the account and its calendars show, and a sync fills the week.
    ASSERT_TRUE(openCalendarsPane(window));
    EXPECT_TRUE(find("calendar-accounts-empty"));
    ASSERT_TRUE(connectGoogleAccountInSettings(window, QStringLiteral("a@x.com")));
    EXPECT_EQ(google.browser->openCount, 1);
    const std::vector<CalendarAccount> accounts = await(db.calendarAccountsDao().watchAll().first());
    ASSERT_EQ(accounts.size(), 1u);
    const CalendarAccount account = accounts.front();
    EXPECT_EQ(google.keychain->entries().value(account.tokenRef), "refresh-a@x.com");
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* subtitle = find("calendar-account-subtitle-" + account.id);
        return subtitle && subtitle->property("text").toString() == "2 of 2 selected";
    }));
    saveScreenshot(window, QStringLiteral("calendar-accounts-connected"));

    ASSERT_TRUE(clickWhenReady(window, QStringLiteral("calendar-sync")));
    ASSERT_TRUE(waitUntil([&] { return snackBarShows(window, QStringLiteral("Calendar sync complete")); }));
    const std::vector<CalendarSubscription> calendars = await(db.calendarSubscriptionsDao().getEnabled());
    ASSERT_EQ(calendars.size(), 2u);
    const CalendarSubscription own = calendars[0].externalId == "a@x.com" ? calendars[0] : calendars[1];
    const CalendarSubscription team = calendars[0].externalId == "team" ? calendars[0] : calendars[1];
    const std::optional<QString> review = await(db.meetingsDao().findGoogleMirrorId(own.id, "review"));
    const std::optional<QString> retro = await(db.meetingsDao().findGoogleMirrorId(team.id, "retro"));
    ASSERT_TRUE(review && retro);

    ASSERT_TRUE(clickWhenReady(window, QStringLiteral("settings-close")));
    ASSERT_TRUE(waitUntil([&] { return !find("settings-rail"); }));
    auto* shell = window->property("root").value<QObject*>()->property("shell").value<QQuickItem*>();
    ASSERT_TRUE(shell);
    shell->property("model").value<AdaptiveShellModel*>()->go(QStringLiteral("/week"));
    for (const QString& id : {*review, *retro})
        EXPECT_TRUE(waitUntil([&] { return find("week-meeting-" + id) != nullptr; })) << id.toStdString();

    // A failed recording keeps its audio: unticking its calendar names it, and the audio goes first.
    const QString recordingId = genId();
    const QString audioPath = dir.filePath(QStringLiteral("MeetingRecordings/session.caf"));
    auto failed = MeetingRecordingsCompanion::insert(*review);
    failed.id = recordingId;
    failed.status = RecordingStatus::failed;
    failed.audioPath = audioPath;
    failed.startedAt = clock.now();
    failed.createdAt = clock.now();
    failed.updatedAt = clock.now();
    await(db.transaction([&db, failed](SqlConnection& c) { c.insert(db.meetingRecordings(), failed); }));

    ASSERT_TRUE(openCalendarsPane(window));
    ASSERT_TRUE(clickWhenReady(window, "calendar-account-" + account.id));
    ASSERT_TRUE(clickWhenReady(window, "calendar-enabled-" + own.id));
    ASSERT_TRUE(waitUntil([&] { return dialogOpened(window, QStringLiteral("CalendarQuestionDialog")); }));
    EXPECT_EQ(find("calendar-question-title")->property("text").toString(), "Stop mirroring Ann?");
    EXPECT_EQ(find("calendar-question-message")->property("text").toString(),
              "Its meetings leave Orvel with 1 recording. Notes stay.");
    saveScreenshot(window, QStringLiteral("calendar-accounts-untick-question"));
    ASSERT_TRUE(clickWhenReady(window, QStringLiteral("calendar-question-confirm")));
    ASSERT_TRUE(waitUntil([&] { return !await(db.meetingsDao().getMeetingById(*review)); }));
    EXPECT_EQ(native.lastArguments(QStringLiteral("deleteAudio")), engine::mapOf({{"audioPath", audioPath}}));
    int deletes = 0;
    for (const auto& call : native.calls())
        deletes += call.method == QStringLiteral("deleteAudio");
    EXPECT_EQ(deletes, 1);
    EXPECT_FALSE(await(db.meetingRecordingsDao().getById(recordingId)));
    EXPECT_TRUE(await(db.meetingsDao().getMeetingById(*retro))) << "the other calendar keeps its meetings";
    EXPECT_FALSE(await(db.calendarSubscriptionsDao().getById(own.id))->enabled);

    // Disconnect asks, then the account, its calendars, meetings and keychain entry are gone.
    ASSERT_TRUE(waitUntil([&] { return !find("root-dialog-CalendarQuestionDialog"); }));
    ASSERT_TRUE(clickWhenReady(window, "calendar-account-disconnect-" + account.id));
    ASSERT_TRUE(waitUntil([&] { return dialogOpened(window, QStringLiteral("CalendarQuestionDialog")); }));
    EXPECT_EQ(find("calendar-question-title")->property("text").toString(), "Disconnect a@x.com?");
    ASSERT_TRUE(clickWhenReady(window, QStringLiteral("calendar-question-confirm")));
    ASSERT_TRUE(waitUntil([&] { return snackBarShows(window, QStringLiteral("Disconnected a@x.com")); }));
    EXPECT_TRUE(await(db.calendarAccountsDao().watchAll().first()).empty());
    EXPECT_FALSE(google.keychain->entries().contains(account.tokenRef));
    EXPECT_FALSE(await(db.meetingsDao().getMeetingById(*retro)));
    EXPECT_TRUE(waitUntil([&] { return find("calendar-accounts-empty") != nullptr; }));

    closeAppWindow(host.window);
    drainEvents();
    container.reset();
    drainEvents();
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
