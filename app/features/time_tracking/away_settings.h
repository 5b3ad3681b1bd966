#pragma once

#include "app/core/state/view_model.h"
#include "app/shared/widgets/dialogs/option_list_model.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// The "Away after" choices: 5, 10, 15, 20, 30, 45 and 60 minutes and the current threshold, without
// duplicates, ascending.
QList<int> awayThresholdChoices(int currentMinutes);

// The settings of away detection in the General pane ("Away from your Mac"). It shows nothing until the
// settings row has arrived.
class AwaySettingsModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ready READ isReady NOTIFY changed)
    Q_PROPERTY(bool detectionEnabled READ detectionEnabled NOTIFY changed)
    Q_PROPERTY(int thresholdMinutes READ thresholdMinutes NOTIFY changed)
    Q_PROPERTY(orvel::OptionListModel* thresholdOptions READ thresholdOptions CONSTANT)
public:
    explicit AwaySettingsModel(QObject* parent = nullptr);

    bool isReady() const { return ready_; }
    bool detectionEnabled() const { return enabled_; }
    int thresholdMinutes() const { return threshold_; }
    OptionListModel* thresholdOptions() const { return thresholdOptions_; }

    Q_INVOKABLE void setDetectionEnabled(bool enabled);
    Q_INVOKABLE void chooseThreshold(int minutes);

signals:
    void changed();

protected:
    void bind(ProviderContainer& container) override;

private:
    bool ready_ = false;
    bool enabled_ = false;
    int threshold_ = 10;
    OptionListModel* thresholdOptions_;
};

} // namespace orvel
