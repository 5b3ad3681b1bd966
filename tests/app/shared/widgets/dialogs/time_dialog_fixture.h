#pragma once

#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/state/provider.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <gtest/gtest.h>
#include <vector>

namespace orvel::test {

// A fresh database in New York time with the clock on Monday 9 March 2026 at 15:00, the day after the
// clocks moved forward.
class TimeDialogFixture : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2026, 3, 9, 15, 0)};
    ScopedClock scopedClock_{clock_};
    QTemporaryDir dir_{scratchTemplate()};
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir_.path())}};

    static QDateTime at(int h, int m) { return local(2026, 3, 9, h, m); }

    TimeEntriesDao& entries() { return *container.read(timeEntriesDaoProvider); }

    QString addProject(const QString& name) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        await(container.read(projectsDaoProvider)->insertProject(project));
        return id;
    }

    // The day's entries, oldest first.
    std::vector<TimeEntry> dayEntries() {
        std::vector<TimeEntry> rows;
        for (const auto& row : await(entries().watchForDayWithTaskAndProject(at(0, 0)).first()))
            rows.push_back(row.entry);
        return rows;
    }

    // Every write to the time entries fails from now on.
    void failEntryWrites() {
        await(container.read(appDatabaseProvider)->run([](SqlConnection& c) {
            for (const char* event : {"INSERT", "UPDATE", "DELETE"})
                c.execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON time_entries "
                                         "BEGIN SELECT RAISE(ABORT, 'The disk is full'); END")
                              .arg(QLatin1String(event)));
            return 0;
        }));
    }
};

} // namespace orvel::test
