#pragma once

// A provider container over a fresh database, in Berlin (a zone with daylight saving) on a test clock
// standing at Monday 9 March 2026, 9:05, with the library's end of a messenger pair, a fake link opener and
// helpers that write the rows the companion reads.
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/work_sessions_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/database/tables/work_sessions.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/router/router.h"
#include "app/core/time/local_day.h"
#include "app/core/timer/timer_controller.h"
#include "app/features/companion/companion_actions.h"
#include "app/features/companion/companion_providers.h"
#include "app/shared/widgets/layout/external_link.h"
#include "tests/support/app_intents.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_link_opener.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/timer_fixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace orvel::test {

inline std::shared_ptr<const RouteTable> companionRoutes() {
    return std::make_shared<const RouteTable>(
        std::vector<Route>{
            {.path = QStringLiteral("/today"), .page = QStringLiteral("TodayScreen")},
            {.path = QStringLiteral("/week"), .page = QStringLiteral("WeekScreen")},
        },
        QStringLiteral("/today"));
}

inline void PrintTo(const CompanionOutcome& o, std::ostream* os) {
    *os << "(" << (o.ok ? "true" : "false") << ", \"" << o.message.toStdString() << "\", "
        << (o.needsApp ? "true" : "false") << ")";
}

// One world per test, or per case of a table.
class CompanionWorld {
public:
    explicit CompanionWorld(const char* zone = "Europe/Berlin", QDateTime start = {})
        : zone_(zone), clock_(start.isValid() ? start : local(2026, 3, 9, 9, 5)) {
        makeContainer();
    }
    virtual ~CompanionWorld() {
        watching_.cancel();
        if (container_) awaitTimerRestored(*container_);
        container_.reset();
        drainEvents();
    }
    CompanionWorld(const CompanionWorld&) = delete;
    CompanionWorld& operator=(const CompanionWorld&) = delete;

    ScopedTimeZone zone_;
    TestClock clock_;
    ScopedClock scopedClock_{clock_};
    QTemporaryDir dir_{scratchTemplate()};
    engine::MessengerPair pair_;
    std::shared_ptr<FakeLinkOpener> links_ = std::make_shared<FakeLinkOpener>();
    std::unique_ptr<ProviderContainer> container_;
    Subscription watching_;
    ProviderContainer* watchedBy_ = nullptr;

    // A new container over the same database folder, with these overrides on top.
    void makeContainer(std::vector<Override> more = {}) {
        watching_.cancel();
        watchedBy_ = nullptr;
        if (container_) awaitTimerRestored(*container_);
        container_.reset();
        more.push_back(appDataDirectoryProvider.overrideWithValue(dir_.path()));
        more.push_back(binaryMessengerProvider.overrideWithValue(&pair_.second()));
        more.push_back(urlOpenerProvider.overrideWithValue(links_->asUrlOpener()));
        more.push_back(routeTableProvider.overrideWithValue(companionRoutes()));
        more.push_back(appIntentsOverride());
        container_ = std::make_unique<ProviderContainer>(std::move(more));
    }
    ProviderContainer& c() { return *container_; }
    AppDatabase& db() { return *c().read(appDatabaseProvider); }
    engine::BinaryMessenger& nativeEnd() { return pair_.first(); }
    template <typename F> void write(F f) { await(db().run(std::move(f))); }

    // Lets the live queries answer and the providers rebuild.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            await(db().run([](SqlConnection&) {}));
            drainEvents();
        }
    }

    // The snapshot once its sources have answered; it is kept alive from the first call on, as the bridge
    // keeps it.
    CompanionSnapshot snapshot() {
        if (watchedBy_ != container_.get()) {
            watching_ = c().listen(companionSnapshotProvider, [](const CompanionSnapshot&) {});
            watchedBy_ = container_.get();
        }
        settle();
        return c().read(companionSnapshotProvider);
    }

    CompanionOutcome run(CompanionCommand command) {
        return await(c().read(companionActionsProvider)->run(std::move(command)));
    }

    QString addProject(const QString& name) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        write([&, &table = db().projects()](SqlConnection& conn) { conn.insert(table, project); });
        return id;
    }
    QString addTask(const QString& title, std::optional<QDateTime> scheduled = std::nullopt,
                    TaskStatus status = TaskStatus::todo, std::optional<QString> projectId = std::nullopt,
                    std::optional<QDateTime> createdAt = std::nullopt,
                    std::optional<QDateTime> due = std::nullopt) {
        auto t = TasksCompanion::insert(title);
        const QString id = genId();
        t.id = id;
        t.scheduledDate = scheduled;
        t.status = status;
        t.projectId = projectId;
        if (createdAt) t.createdAt = *createdAt;
        t.dueDate = due;
        write([&, &table = db().tasks()](SqlConnection& conn) { conn.insert(table, t); });
        return id;
    }
    QString addMeeting(const QString& title, const QDateTime& start, const QDateTime& end,
                       std::optional<QString> link = std::nullopt) {
        auto m = MeetingsCompanion::insert(title, start.toUTC(), end.toUTC());
        const QString id = genId();
        m.id = id;
        m.meetingLink = link;
        write([&, &table = db().meetings()](SqlConnection& conn) { conn.insert(table, m); });
        return id;
    }
    QString addWorkSession(const QDateTime& start, std::optional<QDateTime> end = std::nullopt) {
        auto s = WorkSessionsCompanion::insert(localDayOf(start), start.toUTC());
        const QString id = genId();
        s.id = id;
        if (end) {
            s.endedAt = end->toUTC();
            s.roundedDurationSeconds = start.secsTo(*end);
        }
        write([&, &table = db().workSessions()](SqlConnection& conn) { conn.insert(table, s); });
        return id;
    }
    // A running time entry, adopted by the timer when it is built.
    void addRunningEntry(const QString& taskId, const QDateTime& start) {
        auto e = TimeEntriesCompanion::insert(start.toUTC());
        e.id = genId();
        e.taskId = taskId;
        write([&, &table = db().timeEntries()](SqlConnection& conn) { conn.insert(table, e); });
    }

    TimerController& restoredTimer() {
        TimerController& timer = c().notifier(timerControllerProvider);
        await(untilRestored(timer.restored()));
        return timer;
    }
    std::optional<WorkSession> storedSession() {
        return await(db().workSessionsDao().watchForDayIncludingActive(localDayOf(clockNow())).first());
    }
};

class CompanionTest : public ::testing::Test, public CompanionWorld {};

} // namespace orvel::test
