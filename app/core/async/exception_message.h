#pragma once

#include <QString>
#include <exception>

namespace orvel {

// The text of an error for the user: what() of a std::exception, or a generic sentence.
QString exceptionMessage(const std::exception_ptr& error);

} // namespace orvel
