#pragma once

#include "app/core/async/stream.h"
#include "tests/app/core/database/database_fixture.h"

#include <exception>
#include <vector>

namespace orvel::test {

// Everything a live query told its listener.
template <typename T> struct LiveRecorder {
    std::vector<T> values;
    std::vector<std::exception_ptr> errors;
    bool done = false;
    Subscription subscription;

    explicit LiveRecorder(const Stream<T>& stream) {
        subscription =
            stream.listen([this](const T& v) { values.push_back(v); },
                          [this](std::exception_ptr e) { errors.push_back(e); }, [this] { done = true; });
    }
    const T& last() const { return values.back(); }
};

// Lets every re-run already on its way arrive: the worker answers in order, so once an empty job has
// come back and the events are drained, nothing is left in flight.
inline void settle(DatabaseFixture& f) {
    for (int i = 0; i < 3; ++i) {
        f.run([](SqlConnection&) {});
        drainEvents();
    }
}

} // namespace orvel::test
