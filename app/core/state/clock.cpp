#include "app/core/state/clock.h"

#include "app/core/state/clock_msecs.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimerEvent>
#include <atomic>
#include <unordered_map>

namespace orvel {

namespace {
class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

const SystemClock systemClock;
// Read from any thread (the agent server's endpoint reads the day).
std::atomic<const Clock*> installed{nullptr};

// Runs every system-clock timer of the process on the UI thread. One object, so a timer may be cancelled
// (even from its own callback) without deleting a QObject in the middle of its event.
class TimerHost final : public QObject {
public:
    struct Entry {
        std::function<void()> fire;
        bool repeat = false;
    };

    static TimerHost* instance() {
        static QPointer<TimerHost> host;
        if (!host) {
            // Lives as long as the application object, so timers never outlive the event loop.
            host = new TimerHost;
            host->setParent(QCoreApplication::instance());
        }
        return host;
    }

    std::pair<int, std::shared_ptr<Entry>> start(std::chrono::milliseconds interval, bool repeat,
                                                 std::function<void()> fire) {
        const int id = startTimer(std::max(interval, std::chrono::milliseconds(0)), Qt::PreciseTimer);
        auto entry = std::make_shared<Entry>(Entry{std::move(fire), repeat});
        if (id != 0) entries_[id] = entry;
        return {id, std::move(entry)};
    }

    // Qt reuses timer ids, so a timer is stopped only while the id still belongs to its entry.
    void stop(int id, const std::shared_ptr<Entry>& entry) {
        const auto it = entries_.find(id);
        if (it == entries_.end() || it->second != entry) return;
        entries_.erase(it);
        killTimer(id);
    }

protected:
    void timerEvent(QTimerEvent* event) override {
        const auto it = entries_.find(event->timerId());
        if (it == entries_.end()) return;
        // The callback may cancel its own timer or start others; keep the entry alive while it runs.
        const auto entry = it->second;
        if (!entry->repeat) stop(event->timerId(), entry);
        entry->fire();
    }

private:
    std::unordered_map<int, std::shared_ptr<Entry>> entries_;
};

class SystemTimer final : public ClockTimer {
public:
    SystemTimer(TimerHost* host, std::pair<int, std::shared_ptr<TimerHost::Entry>> started)
        : host_(host), id_(started.first), entry_(std::move(started.second)) {}
    ~SystemTimer() override {
        if (host_) host_->stop(id_, entry_);
    }

private:
    QPointer<TimerHost> host_;
    int id_;
    std::shared_ptr<TimerHost::Entry> entry_;
};
} // namespace

std::unique_ptr<ClockTimer> Clock::arm(std::chrono::milliseconds interval, bool repeat,
                                       std::function<void()> fire) const {
    TimerHost* host = TimerHost::instance();
    return std::make_unique<SystemTimer>(host, host->start(interval, repeat, std::move(fire)));
}

const Clock& clock() {
    const Clock* current = installed.load();
    return current ? *current : systemClock;
}

qint64 clockNowMSecs() {
    const Clock* current = installed.load();
    return current ? current->now().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

void setClock(const Clock* clock) {
    installed = clock;
}

ScopedClock::ScopedClock(const Clock& clock) : previous_(installed) {
    installed = &clock;
}

ScopedClock::~ScopedClock() {
    installed = previous_;
}

} // namespace orvel
