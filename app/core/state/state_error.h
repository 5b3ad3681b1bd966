#pragma once

#include <QString>
#include <stdexcept>

namespace orvel {

// Misuse of the state layer or a value that is not available: a provider read before its override, a
// container used after disposal, a dependency cycle.
class StateError : public std::logic_error {
public:
    explicit StateError(const char* message) : std::logic_error(message) {}
    explicit StateError(const std::string& message) : std::logic_error(message) {}
    explicit StateError(const QString& message) : std::logic_error(message.toStdString()) {}
};

} // namespace orvel
