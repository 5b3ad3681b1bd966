#pragma once

#include "app/core/ai_assist/ai_assist_gate.h"
#include "app/core/ai_assist/on_device_decisions.h"
#include "app/core/state/row_list_model.h"
#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// One feature's row of the pane: what it is, whether its switch is on, and whether it can be toggled.
struct AiFeatureRow {
    AiFeature feature;
    bool on = false;
    bool editable = false;
    bool operator==(const AiFeatureRow&) const = default;
};

// The six feature rows in their fixed order; a switch that changes updates its row in place.
class AiFeatureRowsModel : public RowListModel<AiFeatureRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit AiFeatureRowsModel(QObject* parent = nullptr);
    void update(const std::vector<AiFeatureRow>& rows);
};

// The text under "On-device model" for an availability.
QString onDeviceModelStatusText(OnDeviceModelAvailability availability);
// "Project routing filed 3 items in the last week — 2 kept, 1 undone."; empty for none.
QString projectRoutingTallyText(const ProjectRoutingTally& tally);

// The AI Assist pane: the master switch, the model's status, a switch per feature and what project
// routing filed lately. The switches are inert until the settings row arrives, and the feature switches
// while the master switch is off. A write that fails says why in the messenger's snack bar and the switch
// shows the stored value again.
class AiAssistSettingsModel : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ready READ isReady NOTIFY changed)
    Q_PROPERTY(bool masterOn READ masterOn NOTIFY changed)
    Q_PROPERTY(QString masterSubtitle READ masterSubtitle NOTIFY changed)
    Q_PROPERTY(orvel::AiFeatureRowsModel* features READ features CONSTANT)
    Q_PROPERTY(bool statusKnown READ statusKnown NOTIFY statusChanged)
    Q_PROPERTY(bool modelAvailable READ modelAvailable NOTIFY statusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(QString tallyText READ tallyText NOTIFY tallyChanged)
public:
    explicit AiAssistSettingsModel(QObject* parent = nullptr);

    bool isReady() const { return stored_.has_value(); }
    bool masterOn() const;
    QString masterSubtitle() const;
    AiFeatureRowsModel* features() { return &features_; }
    bool statusKnown() const { return availability_.has_value(); }
    bool modelAvailable() const { return availability_ == OnDeviceModelAvailability::available; }
    QString statusText() const;
    QString tallyText() const { return tallyText_; }

    Q_INVOKABLE void setMasterEnabled(bool enabled);
    // The feature of the row at `index` (the order of the rows).
    Q_INVOKABLE void setFeatureEnabled(int index, bool enabled);

signals:
    void changed();
    void statusChanged();
    void tallyChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    // A value the user chose whose write has not landed yet, shown meanwhile so the switch does not flick
    // back; each write has its generation, so an earlier write ending does not drop a later choice.
    struct Pending {
        std::optional<bool> value;
        int generation = 0;
    };
    static constexpr int masterSwitch = -1;

    bool shown(int which) const;
    Pending& pendingOf(int which);
    void refreshFeatures();
    void save(int which, bool enabled, QCoro::Task<void> write);
    QCoro::Task<void> awaitWrite(int which, int generation, QCoro::Task<void> write);

    // The stored master switch and the six feature switches, once the settings row is in.
    std::optional<std::array<bool, 7>> stored_;
    std::array<Pending, 7> pending_;
    AiFeatureRowsModel features_;
    std::optional<OnDeviceModelAvailability> availability_;
    QString tallyText_;
};

} // namespace orvel
