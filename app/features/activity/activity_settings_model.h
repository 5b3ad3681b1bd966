#pragma once

#include "app/core/async/subscription.h"
#include "app/core/state/view_model.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvel {

// "Suggested time entries" in the General pane: the switch for activity suggestions and, while it is on,
// whether the app may see what other windows have open. The access is asked while the setting is on, and
// again each time the app comes back to the front, since the user grants it in system settings.
class ActivitySettingsModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ready READ isReady NOTIFY changed)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY changed)
    Q_PROPERTY(bool accessKnown READ accessKnown NOTIFY accessChanged)
    Q_PROPERTY(bool accessGranted READ accessGranted NOTIFY accessChanged)
public:
    explicit ActivitySettingsModel(QObject* parent = nullptr);

    bool isReady() const { return ready_; }
    bool isEnabled() const { return enabled_; }
    bool accessKnown() const { return accessKnown_; }
    bool accessGranted() const { return accessGranted_; }

    // Stores the switch; switching on also asks for access.
    Q_INVOKABLE void setEnabled(bool enabled);
    Q_INVOKABLE void requestAccess();

signals:
    void changed();
    void accessChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void refreshAccess();
    QCoro::Task<void> runAccess(bool request);
    void showAccess(bool granted);

    bool ready_ = false;
    bool enabled_ = false;
    bool accessKnown_ = false;
    bool accessGranted_ = false;
    int asked_ = 0;   // questions to the host so far
    int pending_ = 0; // of those, still unanswered
    Subscription lifecycle_;
};

} // namespace orvel
