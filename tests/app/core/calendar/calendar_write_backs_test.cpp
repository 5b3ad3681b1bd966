// Declines and working locations written back to Google: what each asks Google, what it writes here, and
// the sync that follows every write.
#include "app/core/calendar/calendar_decline_controller.h"
#include "app/core/calendar/working_location_controller.h"
#include "app/core/time/meeting_time.h"
#include "tests/support/calendar_sync_fakes.h"
#include "tests/support/calendar_test_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

template <typename T> std::shared_ptr<T> calendarWriteBacksUnowned(T& object) {
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

QString errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

// Google's side is the recording fake; the sync after a write is noted in the same list, so the order of
// request and sync shows.
class CalendarWriteBackTest : public CalendarDaoTest {
protected:
    std::shared_ptr<FakeCalendarAuth> auth_ = std::make_shared<FakeCalendarAuth>();
    std::shared_ptr<FakeCalendarApi> api_ = std::make_shared<FakeCalendarApi>();
    CalendarAfterWrite sync_ = [this]() -> QCoro::Task<void> {
        api_->writes << QStringLiteral("sync");
        co_return;
    };
    CalendarDeclineController declines_{calendarWriteBacksUnowned(meetings()),
                                        calendarWriteBacksUnowned(subscriptions()),
                                        calendarWriteBacksUnowned(accounts()),
                                        auth_,
                                        api_,
                                        sync_};
    WorkingLocationController locations_{calendarWriteBacksUnowned(meetings()),
                                         calendarWriteBacksUnowned(subscriptions()),
                                         calendarWriteBacksUnowned(accounts()),
                                         auth_,
                                         api_,
                                         sync_};

    CalendarSubscription work_ = calendar(QStringLiteral("work@group"), QStringLiteral("Work"));

    // An invited meeting on the Work calendar, tomorrow at 10:00.
    QString invited(const QString& eventId,
                    std::optional<CalendarResponseStatus> status = CalendarResponseStatus::needsAction) {
        auto m = mirror(work_.id, eventId, local(2025, 1, 16, 10), local(2025, 1, 16, 11), "Planning");
        m.responseStatus = status;
        return add(m);
    }

    // A working-location entry on the Work calendar from `first` to the day before `last`.
    QString locationEntry(const QString& eventId, QDate first, QDate last,
                          const std::function<void(MeetingsCompanion&)>& edit = {}) {
        auto m = mirror(work_.id, eventId, MeetingTime::allDayStart(first), MeetingTime::allDayStart(last),
                        "Home");
        m.isAllDay = true;
        m.eventType = MeetingEventType::workingLocation;
        m.location = QStringLiteral("homeOffice");
        if (edit) edit(m);
        return add(m);
    }

    std::optional<CalendarResponseStatus> statusOf(const QString& id) { return meeting(id)->responseStatus; }

    // The calendar and its meetings leave as the account's disconnect would leave them half-way: the row
    // the screen still shows points at a calendar that is gone.
    void dropCalendarUnder(const QString& table, const QString& id) {
        f_.run([&](SqlConnection& c) {
            c.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
            c.execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {id});
            c.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        });
    }

    std::exception_ptr failureOf(QCoro::Task<void> task) {
        try {
            await(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
};

const WorkingLocation home{WorkingLocationType::home, std::nullopt};
const WorkingLocation clientSite{WorkingLocationType::custom, QStringLiteral("Client site")};

} // namespace

// ---- Declines ----------------------------------------------------------------------------------------

TEST_F(CalendarWriteBackTest, DecliningAMeetingGoogleCannotBeToldAboutDeclinesItHereOnly) {
    auto made =
        MeetingsCompanion::insert(QStringLiteral("Made here"), local(2025, 1, 16, 9), local(2025, 1, 16, 10));
    const QString madeHere = add(made);
    const QString organised = invited(QStringLiteral("ev-own"), std::nullopt);

    for (const QString& id : {madeHere, organised}) {
        await(declines_.declineStandalone(id));
        EXPECT_EQ(statusOf(id), CalendarResponseStatus::declined);
    }
    EXPECT_EQ(api_->writes, QStringList()) << "no request and no sync";
}

TEST_F(CalendarWriteBackTest, DecliningAnInvitedMeetingTellsGoogleThenSyncs) {
    const QString id = invited(QStringLiteral("ev-1"));

    await(declines_.declineStandalone(id));

    EXPECT_EQ(api_->writes,
              (QStringList{"declineEvent access-me@example.com me@example.com work@group ev-1", "sync"}));
    EXPECT_EQ(statusOf(id), CalendarResponseStatus::declined);
}

TEST_F(CalendarWriteBackTest, DecliningWhenTheCalendarIsGoneDeclinesHereOnly) {
    const QString id = invited(QStringLiteral("ev-1"));
    dropCalendarUnder(QStringLiteral("calendar_subscriptions"), work_.id);

    await(declines_.declineStandalone(id));

    EXPECT_EQ(api_->writes, QStringList());
    EXPECT_EQ(statusOf(id), CalendarResponseStatus::declined);
}

TEST_F(CalendarWriteBackTest, ARefusedDeclineChangesNothingHereAndRunsNoSync) {
    const QString id = invited(QStringLiteral("ev-1"));
    api_->writeError = std::make_exception_ptr(CalendarWriteForbidden());

    const std::exception_ptr failure = failureOf(declines_.declineStandalone(id));

    EXPECT_EQ(errorText(failure), "CalendarWriteForbidden");
    EXPECT_EQ(api_->writes.size(), 1);
    EXPECT_EQ(statusOf(id), CalendarResponseStatus::needsAction);
}

TEST_F(CalendarWriteBackTest, DecliningAMeetingThatIsGoneSaysSo) {
    EXPECT_EQ(errorText(failureOf(declines_.declineStandalone(QStringLiteral("nope")))),
              "CalendarDeclineException: Meeting not found.");
    EXPECT_EQ(errorText(failureOf(
                  declines_.declineRecurringInstance(QStringLiteral("nope"), local(2025, 1, 16, 10)))),
              "CalendarDeclineException: Recurring meeting not found.");
    EXPECT_EQ(api_->writes, QStringList());
}

TEST_F(CalendarWriteBackTest, DecliningAnOccurrenceAsksGoogleForThatInstanceAndLeavesTheSeriesRow) {
    auto series = mirror(work_.id, QStringLiteral("standup"), local(2025, 1, 13, 9),
                         local(2025, 1, 13, 9, 15), "Standup");
    series.recurrence = QStringLiteral("RRULE:FREQ=DAILY");
    series.responseStatus = CalendarResponseStatus::accepted;
    const QString id = add(series);

    await(declines_.declineRecurringInstance(id, local(2025, 1, 16, 9)));

    EXPECT_EQ(api_->writes, (QStringList{"declineRecurringInstance access-me@example.com me@example.com "
                                         "work@group 2025-01-16T14:00:00Z standup",
                                         "sync"}));
    EXPECT_EQ(statusOf(id), CalendarResponseStatus::accepted);
}

TEST_F(CalendarWriteBackTest, AnOccurrenceGoogleCannotBeToldAboutIsLeftAlone) {
    auto series = mirror(work_.id, QStringLiteral("standup"), local(2025, 1, 13, 9),
                         local(2025, 1, 13, 9, 15), "Standup");
    series.recurrence = QStringLiteral("RRULE:FREQ=DAILY");
    const QString organised = add(series);

    await(declines_.declineRecurringInstance(organised, local(2025, 1, 16, 9)));

    EXPECT_EQ(api_->writes, QStringList());
    EXPECT_EQ(statusOf(organised), std::nullopt);
}

// ---- Working location --------------------------------------------------------------------------------

TEST(WorkingLocationDays, AnEntryCoversOneDayWhenItEndsOnTheNextDate) {
    struct Case {
        const char* name;
        const char* zone;
        QDate day;
        QDate first;
        QDate end;
        bool allDay;
        bool expected;
    };
    const QDate jan15(2025, 1, 15);
    const QDate springForward(2025, 3, 9); // 23 hours in New York; no midnight in Havana
    const QDate fallBack(2025, 11, 2);     // 25 hours in New York; two midnights in Havana
    const Case cases[] = {
        {"an ordinary day", "America/New_York", jan15, jan15, jan15.addDays(1), true, true},
        {"a 23-hour day", "America/New_York", springForward, springForward, springForward.addDays(1), true,
         true},
        {"a 25-hour day", "America/New_York", fallBack, fallBack, fallBack.addDays(1), true, true},
        {"a day without midnight", "America/Havana", springForward, springForward, springForward.addDays(1),
         true, true},
        {"a day with two midnights", "America/Havana", fallBack, fallBack, fallBack.addDays(1), true, true},
        {"two days", "America/New_York", jan15, jan15, jan15.addDays(2), true, false},
        {"begun the day before", "America/New_York", jan15, jan15.addDays(-1), jan15.addDays(1), true, false},
        {"another day", "America/Havana", jan15, jan15.addDays(1), jan15.addDays(2), true, false},
        {"a timed entry", "America/New_York", jan15, jan15, jan15.addDays(1), false, false},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        Meeting entry;
        entry.isAllDay = c.allDay;
        entry.startTime = MeetingTime::allDayStart(c.first);
        entry.endTime = MeetingTime::allDayStart(c.end);
        EXPECT_EQ(coversExactlyOneDay(entry, c.day), c.expected) << c.name << " in " << c.zone;
    }
}

TEST_F(CalendarWriteBackTest, ADayWithoutAnEntryGetsOneOnTheOldestAccountsPrimaryCalendar) {
    await(accounts().upsertAccount("later@example.com", QStringLiteral("Later"), "token-later"));
    const QDate day(2025, 1, 17);

    await(locations_.setWorkingLocation(day, std::nullopt, home));
    // An entry made in the app is not Google's to change: a new one goes to Google instead.
    auto made = MeetingsCompanion::insert(QStringLiteral("Home"), MeetingTime::allDayStart(day),
                                          MeetingTime::allDayStart(day.addDays(1)));
    await(locations_.setWorkingLocation(day, add(made), clientSite));

    EXPECT_EQ(
        api_->writes,
        (QStringList{"insertWorkingLocation access-me@example.com primary 2025-01-17 home", "sync",
                     "insertWorkingLocation access-me@example.com primary 2025-01-17 custom:Client site",
                     "sync"}));
}

TEST_F(CalendarWriteBackTest, WithoutAnAccountThereIsNowhereToWriteTheLocation) {
    f_.run([](SqlConnection& c) { c.execute(QStringLiteral("DELETE FROM calendar_accounts")); });

    const std::exception_ptr failure =
        failureOf(locations_.setWorkingLocation(QDate(2025, 1, 17), QStringLiteral("gone"), home));

    EXPECT_EQ(errorText(failure),
              "WorkingLocationException: Connect a Google account to set your working location.");
    EXPECT_EQ(api_->writes, QStringList());
}

TEST_F(CalendarWriteBackTest, AnExistingEntryIsPatchedOnlyWhenItIsThatOneDay) {
    struct Case {
        const char* name;
        QDate day;
        QDate first;
        QDate end;
        QString expected;
    };
    const QDate jan17(2025, 1, 17);
    const QDate springForward(2025, 3, 9);
    const Case cases[] = {
        {"one day", jan17, jan17, jan17.addDays(1),
         "patchWorkingLocationEvent access-me@example.com work@group ev custom:Client site"},
        {"a 23-hour day", springForward, springForward, springForward.addDays(1),
         "patchWorkingLocationEvent access-me@example.com work@group ev custom:Client site"},
        {"a week's entry", jan17, jan17.addDays(-2), jan17.addDays(5),
         "insertWorkingLocation access-me@example.com work@group 2025-01-17 custom:Client site"},
    };
    for (const Case& c : cases) {
        api_->writes.clear();
        const QString id = locationEntry(QStringLiteral("ev"), c.first, c.end);
        await(locations_.setWorkingLocation(c.day, id, clientSite));
        EXPECT_EQ(api_->writes, (QStringList{c.expected, "sync"})) << c.name;
        EXPECT_EQ(meeting(id)->location, "homeOffice") << c.name << ": the sync brings the change";
        f_.run([&](SqlConnection& conn) { conn.execute(QStringLiteral("DELETE FROM meetings")); });
    }
}

TEST_F(CalendarWriteBackTest, ADayOfARecurringEntryPatchesThatDaysInstance) {
    const QString id =
        locationEntry(QStringLiteral("weekly"), QDate(2025, 1, 6), QDate(2025, 1, 7),
                      [](MeetingsCompanion& m) { m.recurrence = QStringLiteral("RRULE:FREQ=WEEKLY"); });

    await(locations_.setWorkingLocation(QDate(2025, 1, 20), id,
                                        WorkingLocation{WorkingLocationType::office, {}}));

    EXPECT_EQ(api_->writes,
              (QStringList{"patchRecurringWorkingLocationInstance access-me@example.com work@group "
                           "weekly 2025-01-20 office",
                           "sync"}));
}

TEST_F(CalendarWriteBackTest, AnEntryWhoseCalendarOrAccountLeftSaysWhich) {
    const QDate day(2025, 1, 17);
    const QString id = locationEntry(QStringLiteral("ev"), day, day.addDays(1));
    dropCalendarUnder(QStringLiteral("calendar_accounts"), work_.accountId);
    EXPECT_EQ(errorText(failureOf(locations_.setWorkingLocation(day, id, home))),
              "WorkingLocationException: The account for this entry is no longer connected.");

    dropCalendarUnder(QStringLiteral("calendar_subscriptions"), work_.id);
    EXPECT_EQ(errorText(failureOf(locations_.setWorkingLocation(day, id, home))),
              "WorkingLocationException: The calendar for this entry is no longer connected.");
    EXPECT_EQ(api_->writes, QStringList());
}

TEST_F(CalendarWriteBackTest, ARefusedLocationWriteRunsNoSync) {
    const QDate day(2025, 1, 17);
    const QString id = locationEntry(QStringLiteral("ev"), day, day.addDays(1));
    api_->writeError = std::make_exception_ptr(CalendarWriteForbidden());

    EXPECT_EQ(errorText(failureOf(locations_.setWorkingLocation(day, id, home))), "CalendarWriteForbidden");
    EXPECT_EQ(api_->writes.size(), 1);
}
