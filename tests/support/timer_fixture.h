#pragma once

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/timer/timer_controller.h"
#include "engine/completion.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace orvel::test {

// The timer's store over a real database, whose answers a test can hold back or make fail: the write
// itself happens at once, as it would on the database worker; only the answer arrives late.
class HeldTimerStore final : public TimerStore {
public:
    explicit HeldTimerStore(std::shared_ptr<TimerStore> inner) : inner_(std::move(inner)) {}

    bool holdRunningEntry = false;
    bool holdStarts = false;
    bool failStarts = false;
    int starts = 0;

    // Lets the oldest (or the newest) held answer of each kind through.
    void releaseRunningEntry() { release(runningHeld_, false); }
    void releaseStart(bool newest = false) { release(startsHeld_, newest); }
    std::size_t heldStarts() const { return startsHeld_.size(); }

    QCoro::Task<std::optional<TimeEntry>> runningEntry() const override {
        auto inner = inner_;
        auto entry = co_await inner->runningEntry();
        if (holdRunningEntry) co_await gate(runningHeld_);
        co_return entry;
    }
    QCoro::Task<std::optional<Task>> task(const QString& taskId) const override {
        return inner_->task(taskId);
    }
    QCoro::Task<QString> startEntry(const QString& taskId, const std::optional<QString>& projectId,
                                    const QDateTime& startedAt) const override {
        ++const_cast<HeldTimerStore*>(this)->starts;
        if (failStarts) throw std::runtime_error("disk I/O error");
        auto inner = inner_;
        const QString id = co_await inner->startEntry(taskId, projectId, startedAt);
        if (holdStarts) co_await gate(startsHeld_);
        co_return id;
    }
    QCoro::Task<void> stopEntry(const QString& entryId,
                                const std::optional<QDateTime>& endedAt) const override {
        return inner_->stopEntry(entryId, endedAt);
    }
    QCoro::Task<std::optional<TimeEntry>> reopenEntry(const QString& entryId) const override {
        return inner_->reopenEntry(entryId);
    }

private:
    using Gate = engine::Completion<bool>;
    static Gate gate(std::deque<Gate>& queue) {
        queue.emplace_back();
        return queue.back();
    }
    static void release(std::deque<Gate>& queue, bool newest) {
        if (queue.empty()) return;
        Gate gate = newest ? queue.back() : queue.front();
        if (newest)
            queue.pop_back();
        else
            queue.pop_front();
        gate.resolve(true);
    }

    std::shared_ptr<TimerStore> inner_;
    mutable std::deque<Gate> runningHeld_;
    mutable std::deque<Gate> startsHeld_;
};

inline QCoro::Task<void> untilRestored(SharedFuture<void> restored) {
    co_await restored;
}

// Lets the task timer finish adopting the entry left running before its database goes: a view that shows
// the timer builds it, and its first read must not outlive the test's folder.
inline void awaitTimerRestored(ProviderContainer& container) {
    if (!container.exists(timerControllerProvider)) return;
    try {
        await(untilRestored(container.notifier(timerControllerProvider).restored()));
    } catch (...) {
        // The timer reports its own failures.
    }
}

// A database and a provider container whose task timer runs on it, in Berlin (a zone with daylight
// saving), on a test clock standing at Monday 9 March 2026, 09:00.
class TimerFixture : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"Europe/Berlin"};
    DatabaseFixture f_;
    TestClock clock_{local(2026, 3, 9, 9, 0)};
    ScopedClock scopedClock_{clock_};
    std::shared_ptr<HeldTimerStore> store_ = std::make_shared<HeldTimerStore>(std::make_shared<DaoTimerStore>(
        [db = f_.db.get()] {
            return std::shared_ptr<TimeEntriesDao>(std::shared_ptr<void>(), &db->timeEntriesDao());
        },
        [db = f_.db.get()] { return std::shared_ptr<TasksDao>(std::shared_ptr<void>(), &db->tasksDao()); }));
    std::unique_ptr<ProviderContainer> container_;

    ~TimerFixture() override {
        container_.reset();
        drainEvents();
    }

    // Builds the timer (and with it the restoration of a running entry).
    TimerController& timer() {
        if (!container_) {
            container_ = std::make_unique<ProviderContainer>(
                std::vector<Override>{timerControllerProvider.overrideWith(
                    [store = store_](Ref&) { return std::make_unique<TimerController>(store); })});
        }
        return container_->notifier(timerControllerProvider);
    }
    // Waits for the start-up restoration.
    TimerController& restoredTimer() {
        auto& t = timer();
        await(waitRestored(t.restored()));
        return t;
    }

    QString addTask(const QString& title, const std::optional<QString>& projectId = std::nullopt) {
        auto task = TasksCompanion::insert(title);
        if (projectId) task.projectId = *projectId;
        return addTask(std::move(task));
    }
    QString addTask(TasksCompanion task) {
        const QString id = genId();
        task.id = id;
        f_.run([&](SqlConnection& c) { c.insert(f_.db->tasks(), task); });
        return id;
    }
    QString addProject(const QString& name) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        f_.run([&](SqlConnection& c) { c.insert(f_.db->projects(), project); });
        return id;
    }
    QString addEntry(const std::optional<QString>& taskId, const QDateTime& start,
                     const std::optional<QDateTime>& end) {
        auto entry = TimeEntriesCompanion::insert(start);
        const QString id = genId();
        entry.id = id;
        entry.taskId = taskId;
        entry.endedAt = end;
        if (end) entry.durationSeconds = start.secsTo(*end);
        f_.run([&](SqlConnection& c) { c.insert(f_.db->timeEntries(), entry); });
        return id;
    }
    // Every entry, oldest start first.
    std::vector<TimeEntry> entries() {
        return f_.run([&](SqlConnection& c) {
            const auto& t = f_.db->timeEntries();
            return c.select(t).orderBy({t.startedAt.asc(), t.createdAt.asc()}).get();
        });
    }
    std::vector<TimeEntry> runningEntries() {
        std::vector<TimeEntry> running;
        for (const auto& e : entries())
            if (!e.endedAt) running.push_back(e);
        return running;
    }

private:
    static QCoro::Task<void> waitRestored(SharedFuture<void> restored) { co_await restored; }
};

} // namespace orvel::test
