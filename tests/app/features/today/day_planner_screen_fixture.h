#pragma once

// The Today screen's model over a fresh database in a zone with daylight saving, on a test clock, with
// the sleep channel played by the test and the dialogs answered through the root navigator.
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/router/root_navigator.h"
#include "app/core/router/router.h"
#include "app/features/today/day_planner_screen_model.h"
#include "engine/binary_messenger.h"
#include "tests/support/app_intents.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"
#include "tests/support/timer_fixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace orvel::test {

class DayPlannerScreenFixture {
public:
    DayPlannerScreenFixture(const char* zone, const QDateTime& start)
        : zone_(zone), clock_(start), installed_(clock_) {
        container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
            test::appIntentsOverride(), appDataDirectoryProvider.overrideWithValue(dir_.path()),
            binaryMessengerProvider.overrideWithValue(&channels_.first())});
    }
    ~DayPlannerScreenFixture() {
        model.reset();
        awaitTimerRestored(c());
        drainEvents();
        container_.reset();
    }

    ProviderContainer& c() { return *container_; }
    TestClock& clock() { return clock_; }
    AppDatabase& db() { return *c().read(appDatabaseProvider); }
    RootNavigator& navigator() { return *c().read(rootNavigatorKey); }
    template <typename F> void write(F f) { await(db().run(std::move(f))); }

    void open() {
        model = std::make_unique<DayPlannerScreenModel>();
        model->attach(c());
        settle();
    }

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

    QString addMeeting(const QString& title, const QDateTime& start, const QDateTime& end,
                       MeetingEventType type = MeetingEventType::standard, bool allDay = false) {
        auto m = MeetingsCompanion::insert(title, start.toUTC(), end.toUTC());
        const QString id = genId();
        m.id = id;
        m.eventType = type;
        m.isAllDay = allDay;
        write([&](SqlConnection& conn) { conn.insert(db().meetings(), m); });
        return id;
    }

    QString addWorkSession(const QDateTime& start, const std::optional<QDateTime>& end = std::nullopt) {
        auto s = WorkSessionsCompanion::insert(QDateTime(start.date(), QTime(0, 0), Qt::LocalTime), start);
        const QString id = genId();
        s.id = id;
        if (end) s.endedAt = *end;
        write([&](SqlConnection& conn) { conn.insert(db().workSessions(), s); });
        return id;
    }

    std::vector<WorkSession> workSessions() {
        return await(db().run([this](SqlConnection& conn) {
            const auto& table = db().workSessions();
            return conn.select(table).orderBy({table.startedAt.asc()}).get();
        }));
    }

    std::optional<Task> task(const QString& id) { return await(db().tasksDao().getTaskById(id)); }

    // The open dialog of that name, once shown; its properties.
    bool waitForDialog(const char* name) {
        return waitUntil([&] { return navigator().idOf(QString::fromLatin1(name)) != 0; });
    }
    QVariantMap dialogProperties(const char* name) {
        for (int row = 0; row < navigator().rowCount(); ++row) {
            const QModelIndex index = navigator().index(row);
            if (navigator().data(index, RootNavigator::NameRole).toString() == QString::fromLatin1(name))
                return navigator().data(index, RootNavigator::PropertiesRole).toMap();
        }
        return {};
    }
    void answer(const char* name, const QVariant& result = {}) {
        navigator().close(navigator().idOf(QString::fromLatin1(name)), result);
        settle();
    }

    QString snackBarText() const {
        SnackBar* bar = model->messenger()->current();
        return bar ? bar->text() : QString();
    }

    std::unique_ptr<DayPlannerScreenModel> model;

private:
    ScopedTimeZone zone_;
    TestClock clock_;
    ScopedClock installed_;
    QTemporaryDir dir_{scratchTemplate()};
    engine::MessengerPair channels_;

public:
    FakeNativeChannel sleep{channels_.second(), u"sleep"};

private:
    std::unique_ptr<ProviderContainer> container_;
};

} // namespace orvel::test
