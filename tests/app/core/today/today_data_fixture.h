#pragma once

// A provider container over a fresh database in a zone with daylight saving, on a test clock, with
// helpers that write the rows Today reads.
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/state/provider.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <gtest/gtest.h>

namespace orvel::test {

class TodayData {
public:
    // The clock starts at that local date and time of the zone.
    TodayData(const char* zone, QDate date, QTime time)
        : zone_(zone), clock_(QDateTime(date, time, Qt::LocalTime)), installedClock_(clock_) {
        container_ = std::make_unique<ProviderContainer>(
            std::vector<Override>{appDataDirectoryProvider.overrideWithValue(dir_.path())});
    }
    ~TodayData() { container_.reset(); }

    ProviderContainer& c() { return *container_; }
    TestClock& clock() { return clock_; }
    AppDatabase& db() { return *c().read(appDatabaseProvider); }
    template <typename F> void write(F f) { await(db().run(std::move(f))); }

    // Lets the live queries answer and the providers rebuild.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            await(db().run([](SqlConnection&) {}));
            drainEvents();
        }
    }

    QString addTask(const QString& title, const std::function<void(TasksCompanion&)>& adjust = {}) {
        auto t = TasksCompanion::insert(title);
        const QString id = genId();
        t.id = id;
        if (adjust) adjust(t);
        write([&](SqlConnection& conn) { conn.insert(db().tasks(), t); });
        return id;
    }

    QString addMeeting(const QString& title, const QDateTime& start, const QDateTime& end) {
        auto m = MeetingsCompanion::insert(title, start.toUTC(), end.toUTC());
        const QString id = genId();
        m.id = id;
        write([&](SqlConnection& conn) { conn.insert(db().meetings(), m); });
        return id;
    }

private:
    ScopedTimeZone zone_;
    TestClock clock_;
    ScopedClock installedClock_;
    QTemporaryDir dir_{scratchTemplate()};
    std::unique_ptr<ProviderContainer> container_;
};

} // namespace orvel::test
