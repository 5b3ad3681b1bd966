#pragma once

#include "app/core/async/stream.h"
#include "tests/support/database_fixture.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>
#include <vector>

namespace orvel::test {

// Everything a live query told its listener, for the life of the object.
template <typename T> struct LiveValues {
    std::vector<T> values;
    std::vector<std::exception_ptr> errors;
    bool done = false;
    // Some value arrived on a thread other than the UI thread.
    bool offThread = false;
    Subscription subscription;

    LiveValues() = default;
    explicit LiveValues(const Stream<T>& stream) { listen(stream); }

    void listen(const Stream<T>& stream) {
        subscription = stream.listen(
            [this](const T& v) {
                offThread |= QThread::currentThread() != qApp->thread();
                values.push_back(v);
            },
            [this](std::exception_ptr e) { errors.push_back(e); }, [this] { done = true; });
    }
    const T& last() const { return values.back(); }
    // Waits until at least `count` values have arrived.
    bool waitFor(size_t count) {
        return waitUntil([&] { return values.size() >= count; });
    }
};

// Lets every re-run of a live query already on its way arrive: the worker answers in order, so once
// an empty job has come back and the events are drained, nothing is left in flight.
inline void settle(DatabaseFixture& f) {
    for (int i = 0; i < 3; ++i) {
        f.run([](SqlConnection&) {});
        drainEvents();
    }
}

} // namespace orvel::test
