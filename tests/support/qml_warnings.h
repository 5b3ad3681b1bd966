#pragma once

#include <QStringList>

namespace orvel::test {

// Collects every warning Qt prints while it lives (QML binding errors, failed imports, type errors).
// Tests that load QML assert that the list stays empty.
class QmlWarnings {
public:
    QmlWarnings();
    ~QmlWarnings();
    QmlWarnings(const QmlWarnings&) = delete;
    QmlWarnings& operator=(const QmlWarnings&) = delete;

    QStringList messages() const;
};

} // namespace orvel::test
