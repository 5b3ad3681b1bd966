#pragma once

#include "app/core/async/stream.h"
#include "tests/app/core/database/database_fixture.h"

#include <exception>
#include <vector>

namespace orvel::test {

// Everything a live query told its listener, for the life of the object.
template <typename T> struct LiveValues {
    std::vector<T> values;
    std::vector<std::exception_ptr> errors;
    Subscription subscription;

    explicit LiveValues(const Stream<T>& stream) {
        subscription = stream.listen([this](const T& v) { values.push_back(v); },
                                     [this](std::exception_ptr e) { errors.push_back(e); });
    }
    const T& last() const { return values.back(); }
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
