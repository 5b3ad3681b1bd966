#pragma once

#include <QString>
#include <exception>

namespace orvel {

// An error that words itself for the user apart from what(), which holds the details for the log (the
// database's errors name the statement that failed: the user never sees SQL).
class UserWordedError {
public:
    virtual ~UserWordedError() = default;
    // A sentence on its own: "Couldn't save: the disk is full."
    virtual QString userMessage() const = 0;
    // Why it failed, to follow a failed action: "the disk is full."
    virtual QString userReason() const = 0;
};

// The text of an error for the user: its own wording, what() of another std::exception, or a generic
// sentence.
QString exceptionMessage(const std::exception_ptr& error);

// A failed action and why, for the user: failureMessage("Couldn't clock in", error) reads "Couldn't clock
// in: the disk is full."
QString failureMessage(const QString& action, const std::exception_ptr& error);

// The text of an error for the log: what() in full, with the details the user is not shown.
QString exceptionDetails(const std::exception_ptr& error);

// A sentence made to follow a colon: its first letter in lower case, unless it starts an acronym.
QString asReason(const QString& sentence);

} // namespace orvel
