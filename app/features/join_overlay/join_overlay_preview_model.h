#pragma once

#include "app/core/state/view_model.h"
#include "app/shared/widgets/dialogs/option_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace orvel {

// The lead the "Show" drop-down reads for a stored lead: one of its four choices, and "at start" (0) for
// any other minutes, which the overlay still uses as stored.
int joinOverlayLeadChoice(int storedMinutes);

// "Meeting join overlay" in the Meetings pane: its two switches, how early the overlay appears and the
// preview with two sample meetings.
class JoinOverlayPreviewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool overlayEnabled READ overlayEnabled NOTIFY changed)
    Q_PROPERTY(bool skipNotAttending READ skipNotAttending NOTIFY changed)
    Q_PROPERTY(int leadMinutes READ leadMinutes NOTIFY changed)
    Q_PROPERTY(orvel::OptionListModel* leadOptions READ leadOptions CONSTANT)
public:
    explicit JoinOverlayPreviewModel(QObject* parent = nullptr);

    // On while the settings have not arrived, as the stored default is.
    bool overlayEnabled() const { return enabled_; }
    bool skipNotAttending() const { return skipNotAttending_; }
    // The drop-down's choice (joinOverlayLeadChoice).
    int leadMinutes() const { return lead_; }
    OptionListModel* leadOptions() const { return leadOptions_; }

    Q_INVOKABLE void setOverlayEnabled(bool enabled);
    Q_INVOKABLE void setSkipNotAttending(bool skip);
    Q_INVOKABLE void chooseLead(int minutes);
    // Puts the two sample cards on screen, also while the overlay is off.
    Q_INVOKABLE void preview();

signals:
    void changed();

protected:
    void bind(ProviderContainer& container) override;

private:
    bool enabled_ = true;
    bool skipNotAttending_ = false;
    int lead_ = 0;
    OptionListModel* leadOptions_;
};

} // namespace orvel
