#pragma once

#include <QString>
#include <stdexcept>

namespace orvel {

// An argument that an operation refuses: the offending value (as text), the argument's name and a
// fixed message. Data-access writers raise it for values out of range; the stored enums raise it for
// text that names no value.
class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(QString invalidValue, QString name, QString message)
        : std::invalid_argument(describe(invalidValue, name, message).toStdString()),
          invalidValue_(std::move(invalidValue)), name_(std::move(name)), message_(std::move(message)) {}
    explicit ArgumentError(QString message) : ArgumentError({}, {}, std::move(message)) {}

    const QString& invalidValue() const { return invalidValue_; }
    const QString& name() const { return name_; }
    const QString& message() const { return message_; }

private:
    static QString describe(const QString& value, const QString& name, const QString& message) {
        if (name.isEmpty()) return message;
        return QStringLiteral("Invalid argument (%1): %2: %3").arg(name, message, value);
    }

    QString invalidValue_;
    QString name_;
    QString message_;
};

} // namespace orvel
