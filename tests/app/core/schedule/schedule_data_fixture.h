#pragma once

// A provider container over a fresh database in New York time (a zone with daylight saving), on a test
// clock standing at Tuesday 4 March 2025, 10:00, with helpers that write the rows the schedule reads.
#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/schedule/schedule_providers.h"
#include "tests/support/app_intents.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <gtest/gtest.h>

namespace orvel::test {

class ScheduleDataTest : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2025, 3, 4, 10, 0)};
    ScopedClock installedClock_{clock_};
    QTemporaryDir dir_{scratchTemplate()};
    std::vector<Override> overrides_;
    std::unique_ptr<ProviderContainer> container_;

    void SetUp() override { makeContainer(); }
    // A new container with the given overrides on top of the database folder; it opens the app's dialogs
    // by intent.
    void makeContainer(std::vector<Override> more = {}) {
        container_.reset();
        more.push_back(appIntentsOverride());
        more.push_back(appDataDirectoryProvider.overrideWithValue(dir_.path()));
        container_ = std::make_unique<ProviderContainer>(std::move(more));
    }
    ProviderContainer& c() { return *container_; }
    AppDatabase& db() { return *c().read(appDatabaseProvider); }
    template <typename F> void write(F f) { await(db().run(std::move(f))); }

    // Lets the live queries answer and the providers rebuild.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            await(db().run([](SqlConnection&) {}));
            drainEvents();
        }
    }

    QString addTask(const QString& title, std::optional<QDateTime> scheduled = std::nullopt,
                    std::optional<QDateTime> due = std::nullopt,
                    std::optional<qint64> estimate = std::nullopt, TaskStatus status = TaskStatus::todo,
                    std::optional<qint64> sortOrder = std::nullopt) {
        auto t = TasksCompanion::insert(title);
        const QString id = genId();
        t.id = id;
        t.scheduledDate = scheduled;
        t.dueDate = due;
        t.estimatedDuration = estimate;
        t.status = status;
        t.sortOrder = sortOrder;
        write([&](SqlConnection& conn) { conn.insert(db().tasks(), t); });
        return id;
    }

    void addEntry(const std::optional<QString>& taskId, const QDateTime& start,
                  const std::optional<QDateTime>& end) {
        auto e = TimeEntriesCompanion::insert(start);
        e.id = genId();
        e.taskId = taskId;
        e.endedAt = end;
        if (end) e.durationSeconds = start.secsTo(*end);
        write([&](SqlConnection& conn) { conn.insert(db().timeEntries(), e); });
    }

    QString addMeeting(const QString& title, const QDateTime& start, const QDateTime& end,
                       std::function<void(MeetingsCompanion&)> adjust = {}) {
        auto m = MeetingsCompanion::insert(title, start.toUTC(), end.toUTC());
        const QString id = genId();
        m.id = id;
        if (adjust) adjust(m);
        write([&](SqlConnection& conn) { conn.insert(db().meetings(), m); });
        return id;
    }

    QString calendar(const QString& externalId) {
        const auto account =
            await(db().calendarAccountsDao().upsertAccount("me@example.com", "Me", "token-key"));
        return await(db().calendarSubscriptionsDao().upsertSubscription(account.id, externalId, externalId,
                                                                        std::nullopt))
            .id;
    }
};

} // namespace orvel::test
