#include "tests/support/test_clock.h"

#include <atomic>

namespace orvel {

struct TestClock::State {
    struct Entry {
        std::function<void()> fire;
        qint64 interval = 0;
        bool repeat = false;
    };
    // Keyed by (due time, arming order), so timers due together fire in the order they were armed.
    using Queue = std::map<std::pair<qint64, std::uint64_t>, std::shared_ptr<Entry>>;

    // Read by code under test on other threads (the agent server's endpoint), moved on the test's.
    std::atomic<qint64> nowMs{0};
    std::uint64_t nextSeq = 0;
    Queue queue;

    Queue::iterator insert(qint64 due, std::shared_ptr<Entry> entry) {
        return queue.emplace(std::make_pair(due, nextSeq++), std::move(entry)).first;
    }
    void remove(const std::shared_ptr<Entry>& entry) {
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (it->second == entry) {
                queue.erase(it);
                return;
            }
        }
    }
};

namespace {
class TestTimer final : public ClockTimer {
public:
    TestTimer(std::weak_ptr<TestClock::State> state, std::shared_ptr<TestClock::State::Entry> entry)
        : state_(std::move(state)), entry_(std::move(entry)) {}
    ~TestTimer() override {
        if (auto state = state_.lock()) state->remove(entry_);
    }

private:
    std::weak_ptr<TestClock::State> state_;
    std::shared_ptr<TestClock::State::Entry> entry_;
};
} // namespace

TestClock::TestClock(const QDateTime& start) : state_(std::make_shared<State>()) {
    state_->nowMs = start.toMSecsSinceEpoch();
}

TestClock::~TestClock() = default;

QDateTime TestClock::now() const {
    return QDateTime::fromMSecsSinceEpoch(state_->nowMs);
}

std::unique_ptr<ClockTimer> TestClock::arm(std::chrono::milliseconds interval, bool repeat,
                                           std::function<void()> fire) const {
    auto entry = std::make_shared<State::Entry>();
    entry->fire = std::move(fire);
    // A repeating timer must move forward, or moving the clock would never end.
    entry->interval = std::max<qint64>(interval.count(), repeat ? 1 : 0);
    entry->repeat = repeat;
    state_->insert(state_->nowMs + entry->interval, entry);
    return std::make_unique<TestTimer>(state_, entry);
}

void TestClock::set(const QDateTime& to) {
    const qint64 target = to.toMSecsSinceEpoch();
    // Keep the state alive even if a callback destroys this clock.
    const auto state = state_;
    while (!state->queue.empty() && state->queue.begin()->first.first <= target) {
        const auto it = state->queue.begin();
        const qint64 due = it->first.first;
        const auto entry = it->second;
        state->queue.erase(it);
        state->nowMs = std::max(state->nowMs.load(), due);
        if (entry->repeat) state->insert(due + entry->interval, entry);
        entry->fire();
    }
    state->nowMs = target;
}

void TestClock::advance(std::chrono::milliseconds by) {
    set(QDateTime::fromMSecsSinceEpoch(state_->nowMs + by.count()));
}

int TestClock::pendingTimers() const {
    return int(state_->queue.size());
}

} // namespace orvel
