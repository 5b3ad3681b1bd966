#pragma once

#include "app/core/database/nudge_kind.h"
#include "app/core/state/view_model.h"
#include "app/shared/widgets/dialogs/option_list_model.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// The "Nudge after" choices: 15, 30, 45, 60 and 90 minutes and the stored delay, ascending.
QList<int> nudgeDelayChoices(int storedMinutes);

// The Nudges pane: quiet mode, a switch per kind of nudge, the clock-in delay, and a footnote that says
// when the desktop will not show what the switches ask for. Shows nothing until the settings row arrives.
class NudgeSettingsModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ready READ isReady NOTIFY changed)
    Q_PROPERTY(bool quiet READ quiet NOTIFY changed)
    Q_PROPERTY(bool overEstimate READ overEstimate NOTIFY changed)
    Q_PROPERTY(bool preStandup READ preStandup NOTIFY changed)
    Q_PROPERTY(bool endOfDay READ endOfDay NOTIFY changed)
    Q_PROPERTY(bool clockIn READ clockIn NOTIFY changed)
    Q_PROPERTY(bool kindsEnabled READ kindsEnabled NOTIFY changed)
    Q_PROPERTY(bool delayEnabled READ delayEnabled NOTIFY changed)
    Q_PROPERTY(int clockInDelayMinutes READ clockInDelayMinutes NOTIFY changed)
    Q_PROPERTY(orvel::OptionListModel* delayOptions READ delayOptions CONSTANT)
    Q_PROPERTY(QString footnote READ footnote NOTIFY footnoteChanged)
public:
    static const QString notificationsOffFootnote;
    static const QString generalFootnote;

    explicit NudgeSettingsModel(QObject* parent = nullptr);

    bool isReady() const { return ready_; }
    bool quiet() const { return quiet_; }
    bool overEstimate() const { return kinds_[0]; }
    bool preStandup() const { return kinds_[1]; }
    bool endOfDay() const { return kinds_[2]; }
    bool clockIn() const { return kinds_[3]; }
    // The kind switches react only while quiet is off; the delay also needs clock-in on.
    bool kindsEnabled() const { return ready_ && !quiet_; }
    bool delayEnabled() const { return kindsEnabled() && clockIn(); }
    int clockInDelayMinutes() const { return delay_; }
    OptionListModel* delayOptions() const { return delayOptions_; }
    QString footnote() const { return footnote_; }

    Q_INVOKABLE void setQuiet(bool quiet);
    // `kind` is the kind's stored name ("endOfDay"). Switching one on asks the desktop to notify, then
    // asks again whether it will, so the footnote follows.
    Q_INVOKABLE void setKindEnabled(const QString& kind, bool enabled);
    Q_INVOKABLE void chooseDelay(int minutes);

signals:
    void changed();
    void footnoteChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void updateFootnote();
    QCoro::Task<void> askPermission();

    bool ready_ = false;
    bool quiet_ = false;
    bool kinds_[4] = {false, false, false, false};
    int delay_ = 30;
    // The desktop's last settled answer; none while it is asked.
    std::optional<bool> permitted_;
    QString footnote_;
    OptionListModel* delayOptions_;
};

} // namespace orvel
