#pragma once

// A host clock that moves only when the test moves it, running what came due on the way, in order.

#include "host/clock/host_clock.h"

#include <QObject>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace orvel::test {

class ManualHostClock final : public host::HostClock {
public:
    explicit ManualHostClock(QDateTime start = QDateTime::fromMSecsSinceEpoch(1'760'000'000'000, Qt::UTC))
        : now_(std::move(start)) {}

    QDateTime now() const override { return now_; }

    void callAfter(std::chrono::milliseconds delay, QObject* context,
                   std::function<void()> call) const override {
        pending_.push_back({now_.addMSecs(delay.count()), context, std::move(call)});
    }

    void advance(std::chrono::milliseconds by) {
        const QDateTime until = now_.addMSecs(by.count());
        for (;;) {
            const auto next = std::min_element(pending_.begin(), pending_.end(),
                                               [](const Due& a, const Due& b) { return a.at < b.at; });
            if (next == pending_.end() || next->at > until) break;
            Due due = std::move(*next);
            pending_.erase(next);
            now_ = due.at;
            if (due.context) due.call();
        }
        now_ = until;
    }

private:
    struct Due {
        QDateTime at;
        QPointer<QObject> context;
        std::function<void()> call;
    };

    QDateTime now_;
    mutable std::vector<Due> pending_;
};

} // namespace orvel::test
