#include "app/core/database/database_provider.h"
#include "tests/support/calendar_test_fixture.h"

using namespace orvel;
using namespace std::chrono_literals;
using test::await;
using test::local;

namespace {

class CalendarDaosTest : public test::CalendarDaoTest {
protected:
    QStringList names(const std::vector<CalendarSubscription>& rows) {
        QStringList out;
        for (const auto& r : rows)
            out << r.displayName;
        return out;
    }
    static void expectUtc(const CalendarSubscription& s) {
        EXPECT_EQ(s.createdAt.timeSpec(), Qt::UTC) << s.displayName.toStdString();
        EXPECT_EQ(s.updatedAt.timeSpec(), Qt::UTC) << s.displayName.toStdString();
        if (s.lastFullSyncAt) {
            EXPECT_EQ(s.lastFullSyncAt->timeSpec(), Qt::UTC) << s.displayName.toStdString();
        }
    }
};

} // namespace

TEST_F(CalendarDaosTest, SigningInAgainWithTheSameAddressUpdatesTheAccountInPlace) {
    const auto first = await(accounts().upsertAccount("me@example.com", QStringLiteral("Me"), "key-1"));
    EXPECT_EQ(first.provider, CalendarProvider::google);
    EXPECT_EQ(first.createdAt, clockNow());

    clock_.advance(1h);
    const auto again = await(accounts().upsertAccount("me@example.com", std::nullopt, "key-2"));
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(again.tokenRef, "key-2");
    EXPECT_FALSE(again.displayName);
    EXPECT_EQ(again.createdAt, first.createdAt);
    EXPECT_EQ(again.updatedAt, clockNow());

    const auto other = await(accounts().upsertAccount("ME@example.com", std::nullopt, "key-3"));
    EXPECT_NE(other.id, first.id) << "addresses are matched exactly";
    const auto all = await(accounts().getAll());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, first.id);
    EXPECT_EQ(await(accounts().getByEmail("me@example.com"))->id, first.id);
    EXPECT_FALSE(await(accounts().getByEmail("nobody@example.com")));
}

TEST_F(CalendarDaosTest, AnOlderFileWithTwoAccountsForOneAddressStillSignsInToTheOldest) {
    const QString older = genId(), newer = genId();
    f_.run([&](SqlConnection& c) {
        for (const auto& [id, when] :
             {std::pair{newer, clockNow()}, std::pair{older, clockNow().addDays(-30)}}) {
            auto a = CalendarAccountsCompanion::insert("me@example.com", "key-" + id);
            a.id = id;
            a.createdAt = when;
            a.updatedAt = when;
            c.insert(f_.db->calendarAccounts(), a);
        }
    });
    EXPECT_EQ(await(accounts().getByEmail("me@example.com"))->id, older);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto signedIn =
            await(accounts().upsertAccount("me@example.com", QStringLiteral("Me"), "fresh"));
        EXPECT_EQ(signedIn.id, older) << "attempt " << attempt;
        EXPECT_EQ(signedIn.tokenRef, "fresh");
    }
    EXPECT_EQ(f_.count("calendar_accounts"), 2);
}

TEST_F(CalendarDaosTest, DisablingACalendarClearsItsSyncStateAndDeletesItsMeetings) {
    const auto work = calendar("work", "Work");
    const auto home = calendar("home", "Home");
    const QDateTime nine = local(2025, 1, 15, 9);
    EXPECT_EQ(await(subscriptions().updateSyncToken(work.id, QStringLiteral("token-1"), true, nine)), 1);
    auto master = mirror(work.id, "series", nine, nine.addSecs(900));
    master.recurrence = QStringLiteral("RRULE:FREQ=DAILY");
    const QString masterId = add(master);
    auto exception = mirror(work.id, "series_1", nine, nine.addSecs(900));
    exception.recurringMeetingId = masterId;
    add(exception);
    await(meetings().setOccurrenceAttendance(masterId, nine, AttendanceIntent::planned));
    const QString homeMeeting = add(mirror(home.id, "e", nine, nine.addSecs(900)));

    clock_.advance(1h);
    await(subscriptions().setEnabled(work.id, false));
    const auto disabled = await(subscriptions().getById(work.id));
    ASSERT_TRUE(disabled);
    EXPECT_FALSE(disabled->enabled);
    EXPECT_FALSE(disabled->syncToken);
    EXPECT_FALSE(disabled->lastFullSyncAt);
    EXPECT_EQ(disabled->updatedAt, clockNow());
    EXPECT_EQ(f_.count("meetings"), 1);
    EXPECT_TRUE(meeting(homeMeeting));
    EXPECT_EQ(f_.count("meeting_attendances"), 0);

    await(subscriptions().setEnabled(work.id, true));
    const auto enabled = await(subscriptions().getById(work.id));
    EXPECT_TRUE(enabled->enabled);
    EXPECT_FALSE(enabled->syncToken) << "enabling must leave the calendar to a full sync";
    EXPECT_EQ(f_.count("meetings"), 1);
}

TEST_F(CalendarDaosTest, RefreshingAKnownCalendarKeepsTheUsersChoicesAndSyncState) {
    const auto work = calendar("work", "Work");
    await(subscriptions().setEnabled(work.id, false));
    EXPECT_EQ(await(subscriptions().setOptionalAttendanceDefault(work.id, true)), 1);
    EXPECT_EQ(await(subscriptions().updateSyncToken(work.id, QStringLiteral("t"), false, clockNow())), 1);

    clock_.advance(1h);
    const auto refreshed = await(subscriptions().upsertSubscription(work.accountId, "work", "Work (renamed)",
                                                                    QStringLiteral("#ff0000")));
    EXPECT_EQ(refreshed.id, work.id);
    EXPECT_EQ(refreshed.displayName, "Work (renamed)");
    EXPECT_EQ(refreshed.color, "#ff0000");
    EXPECT_FALSE(refreshed.enabled);
    EXPECT_TRUE(refreshed.optionalAttendanceDefault);
    EXPECT_EQ(refreshed.syncToken, "t");
    EXPECT_EQ(refreshed.createdAt, work.createdAt);
    EXPECT_EQ(refreshed.updatedAt, clockNow());

    // A new calendar starts enabled, not optional, without sync state.
    EXPECT_TRUE(work.enabled);
    EXPECT_FALSE(work.optionalAttendanceDefault);
    EXPECT_FALSE(work.syncToken);
    EXPECT_FALSE(work.lastFullSyncAt);
}

TEST_F(CalendarDaosTest, SyncTokenUpdatesRecordTheFullSyncTimeOnlyForFullSyncs) {
    const auto work = calendar("work", "Work");
    const QDateTime fullSync = local(2025, 1, 15, 8);
    await(subscriptions().updateSyncToken(work.id, QStringLiteral("t1"), true, fullSync));
    await(subscriptions().updateSyncToken(work.id, QStringLiteral("t2"), false, local(2025, 1, 15, 8, 5)));
    auto row = await(subscriptions().getById(work.id));
    EXPECT_EQ(row->syncToken, "t2");
    EXPECT_EQ(row->lastFullSyncAt, fullSync);

    await(subscriptions().updateSyncToken(work.id, std::nullopt, false, clockNow()));
    row = await(subscriptions().getById(work.id));
    EXPECT_FALSE(row->syncToken);
    EXPECT_EQ(row->lastFullSyncAt, fullSync);
    EXPECT_EQ(await(subscriptions().updateSyncToken("missing", std::nullopt, true, clockNow())), 0);
}

TEST_F(CalendarDaosTest, SubscriptionsComeBackByNameInUtc) {
    const auto work = calendar("work", "Work");
    calendar("team", "Apollo team");
    calendar("home", "Home");
    await(subscriptions().updateSyncToken(work.id, QStringLiteral("t"), true, local(2025, 1, 15, 8)));
    await(subscriptions().setEnabled(await(subscriptions().getEnabled())[1].id, false)); // Home

    const auto enabled = await(subscriptions().getEnabled());
    EXPECT_EQ(names(enabled), (QStringList{"Apollo team", "Work"}));
    for (const auto& s : enabled)
        expectUtc(s);

    test::LiveValues heard(subscriptions().watchForAccount(work.accountId));
    ASSERT_TRUE(heard.waitFor(1));
    EXPECT_EQ(names(heard.last()), (QStringList{"Apollo team", "Home", "Work"}));
    for (const auto& s : heard.last())
        expectUtc(s);
    ASSERT_TRUE(heard.last()[2].lastFullSyncAt);
    EXPECT_EQ(heard.last()[2].lastFullSyncAt->time(), QTime(13, 0));

    await(subscriptions().upsertSubscription(work.accountId, "new", "Announcements", std::nullopt));
    ASSERT_TRUE(heard.waitFor(2));
    EXPECT_EQ(names(heard.last()).first(), "Announcements");
    EXPECT_TRUE(await(subscriptions().watchForAccount("other").first()).empty());
}

TEST_F(CalendarDaosTest, DeletingAnAccountTakesItsCalendarsAndTheirMeetings) {
    const auto work = calendar("work", "Work");
    const QDateTime nine = local(2025, 1, 15, 9);
    add(mirror(work.id, "e", nine, nine.addSecs(60)));
    add(MeetingsCompanion::insert("Native", nine, nine.addSecs(60)));
    test::LiveValues heard(accounts().watchAll());
    ASSERT_TRUE(heard.waitFor(1));
    ASSERT_EQ(heard.last().size(), 1u);

    EXPECT_EQ(await(accounts().deleteAccount(work.accountId)), 1);
    ASSERT_TRUE(heard.waitFor(2));
    EXPECT_TRUE(heard.last().empty());
    EXPECT_EQ(f_.count("calendar_subscriptions"), 0);
    EXPECT_EQ(f_.count("meetings"), 1);
    EXPECT_FALSE(await(accounts().getById(work.accountId)));
    EXPECT_EQ(await(accounts().deleteAccount(work.accountId)), 0);
}

TEST(CalendarDaoProviders, HandOutTheDataAccessObjectsOfTheCurrentDatabase) {
    QTemporaryDir dir;
    ProviderContainer container({appDataDirectoryProvider.overrideWithValue(dir.path())});
    const auto database = container.read(appDatabaseProvider);
    EXPECT_EQ(container.read(meetingsDaoProvider).get(), &database->meetingsDao());
    EXPECT_EQ(container.read(meetingRecordingsDaoProvider).get(), &database->meetingRecordingsDao());
    EXPECT_EQ(container.read(calendarAccountsDaoProvider).get(), &database->calendarAccountsDao());
    EXPECT_EQ(container.read(calendarSubscriptionsDaoProvider).get(), &database->calendarSubscriptionsDao());

    container.invalidate(appDatabaseProvider);
    const auto reopened = container.read(appDatabaseProvider);
    EXPECT_EQ(container.read(meetingsDaoProvider).get(), &reopened->meetingsDao());
    EXPECT_EQ(container.read(calendarSubscriptionsDaoProvider).get(), &reopened->calendarSubscriptionsDao());
}
