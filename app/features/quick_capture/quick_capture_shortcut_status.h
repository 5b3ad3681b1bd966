#pragma once

#include "app/core/state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// The Quick Capture pane's status line: whether the desktop gave Orvel the global shortcut.
class QuickCaptureShortcutStatus : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "checking", "active", "unavailable", or "" when the check failed (nothing is shown then).
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString text READ text NOTIFY stateChanged)
public:
    explicit QuickCaptureShortcutStatus(QObject* parent = nullptr);

    QString state() const { return state_; }
    QString text() const;

signals:
    void stateChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    QString state_ = QStringLiteral("checking");
};

} // namespace orvel
