#pragma once

// The request as the decisions channel reads it, and the one failure that ends it.

#include "engine/protocol/on_device_decisions.h"

#include <QString>
#include <stdexcept>

namespace orvel::host {

using DecisionRequest = protocol::on_device_decisions::EvaluateRequest;
using DecisionSubject = protocol::on_device_decisions::Subject;
using DecisionQuestion = protocol::on_device_decisions::Question;
using DecisionOption = protocol::on_device_decisions::Option;

// Ends a whole request; the library receives its code and message as the error reply.
class DecisionError : public std::runtime_error {
public:
    DecisionError(QString code, QString message)
        : std::runtime_error((code + QLatin1String(": ") + message).toStdString()), code(std::move(code)),
          message(std::move(message)) {}
    QString code;
    QString message;
};

} // namespace orvel::host
