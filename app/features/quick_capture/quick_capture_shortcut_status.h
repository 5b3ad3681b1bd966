#pragma once

#include "app/core/state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// The Quick Capture pane's status line: whether the desktop gave Orvel the global shortcut.
class QuickCaptureShortcutStatus : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString text READ text NOTIFY stateChanged)
public:
    // Unknown when the check itself failed: nothing is shown then.
    enum State { Checking, Active, Unavailable, Unknown };
    Q_ENUM(State)

    explicit QuickCaptureShortcutStatus(QObject* parent = nullptr);

    State state() const { return state_; }
    QString text() const;

signals:
    void stateChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    State state_ = Checking;
};

} // namespace orvel
