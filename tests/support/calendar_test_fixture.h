#pragma once

#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/daos/meeting_recordings_dao.h"
#include "app/core/database/daos/meetings_dao.h"
#include "tests/support/database_fixture.h"
#include "tests/support/live_values.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <gtest/gtest.h>

namespace orvel::test {

// A fresh database in New York time (it has 23- and 25-hour days), with a test clock standing at
// 2025-01-15 09:00 local, and the calendar data-access objects.
class CalendarDaoTest : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2025, 1, 15, 9, 0)};
    ScopedClock installedClock_{clock_};
    DatabaseFixture f_;

    MeetingsDao& meetings() { return f_.db->meetingsDao(); }
    MeetingRecordingsDao& recordings() { return f_.db->meetingRecordingsDao(); }
    CalendarAccountsDao& accounts() { return f_.db->calendarAccountsDao(); }
    CalendarSubscriptionsDao& subscriptions() { return f_.db->calendarSubscriptionsDao(); }

    // A calendar of the account "me@example.com".
    CalendarSubscription calendar(const QString& externalId, const QString& name) {
        const auto account =
            await(accounts().upsertAccount("me@example.com", QStringLiteral("Me"), "token-key"));
        return await(subscriptions().upsertSubscription(account.id, externalId, name, std::nullopt));
    }

    static MeetingsCompanion mirror(const QString& subscriptionId, const QString& externalId,
                                    const QDateTime& start, const QDateTime& end,
                                    const QString& title = QStringLiteral("Event")) {
        auto m = MeetingsCompanion::insert(title, start, end);
        m.origin = MeetingOrigin::google;
        m.calendarSubscriptionId = subscriptionId;
        m.externalId = externalId;
        return m;
    }

    // Inserts the meeting and returns its id.
    QString add(MeetingsCompanion m) {
        const QString id = genId();
        m.id = id;
        f_.run([&](SqlConnection& c) { c.insert(f_.db->meetings(), m); });
        return id;
    }

    std::optional<Meeting> meeting(const QString& id) { return await(meetings().getMeetingById(id)); }
};

} // namespace orvel::test
