#include "app/features/ai_assist/ai_assist_settings_model.h"

#include "app/core/ai_assist/ai_assist_log.h"
#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/ai_assist/on_device_decision_client.h"
#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/async/tracked.h"
#include "app/core/database/database_provider.h"

#include <QLoggingCategory>

namespace orvel {

AiFeatureRowsModel::AiFeatureRowsModel(QObject* parent)
    : RowListModel<AiFeatureRow>(
          {
              {"name", [](const AiFeatureRow& r) { return aiFeatureInfo(r.feature).name; }},
              {"label", [](const AiFeatureRow& r) { return aiFeatureInfo(r.feature).label; }},
              {"description", [](const AiFeatureRow& r) { return aiFeatureInfo(r.feature).description; }},
              {"locality", [](const AiFeatureRow& r) { return localityLabel(r.feature); }},
              {"disclosure", [](const AiFeatureRow& r) { return aiFeatureInfo(r.feature).disclosure; }},
              {"on", [](const AiFeatureRow& r) { return r.on; }},
              {"editable", [](const AiFeatureRow& r) { return r.editable; }},
          },
          parent) {
    std::vector<AiFeatureRow> rows;
    for (const AiFeatureInfo& info : aiFeatures())
        rows.push_back({info.feature, false, false});
    resetRows(std::move(rows));
}

void AiFeatureRowsModel::update(const std::vector<AiFeatureRow>& rows) {
    for (std::size_t i = 0; i < rows.size() && i < this->rows().size(); ++i) {
        if (mutableRows()[i] == rows[i]) continue;
        mutableRows()[i] = rows[i];
        rowChanged(int(i));
    }
}

QString onDeviceModelStatusText(OnDeviceModelAvailability availability) {
    switch (availability) {
    case OnDeviceModelAvailability::available:
        return QStringLiteral("Ready. The features marked \"with a language model\" use the model on this "
                              "computer. Nothing leaves this computer.");
    case OnDeviceModelAvailability::unsupported:
        return QStringLiteral(
            "Needs an on-device language model, and none is installed for Orvel on this "
            "computer. Until then, the features marked \"with a language model\" stay quiet.");
    case OnDeviceModelAvailability::deviceNotEligible:
        return QStringLiteral("This computer can't run the on-device model, so the features marked \"with a "
                              "language model\" stay quiet.");
    case OnDeviceModelAvailability::modelNotEnabled:
        return QStringLiteral("Turn on the on-device model to use the features that need it. Until then, the "
                              "features marked \"with a language model\" stay quiet.");
    case OnDeviceModelAvailability::modelNotReady:
        return QStringLiteral("The on-device model is still downloading. Until then, the features marked "
                              "\"with a language model\" stay quiet.");
    case OnDeviceModelAvailability::unknown:
        break;
    }
    return QStringLiteral("The on-device model isn't available right now. Until then, the features marked "
                          "\"with a language model\" stay quiet.");
}

QString projectRoutingTallyText(const ProjectRoutingTally& tally) {
    if (tally.total <= 0) return {};
    return QStringLiteral("Project routing filed %1 item%2 in the last week — %3 kept, %4 undone.")
        .arg(tally.total)
        .arg(tally.total == 1 ? QString() : QStringLiteral("s"))
        .arg(tally.kept())
        .arg(tally.undone);
}

AiAssistSettingsModel::AiAssistSettingsModel(QObject* parent) : SnackBarViewModel(parent), features_(this) {}

void AiAssistSettingsModel::bind(ProviderContainer& container) {
    // The settings rail's dot may be keeping the last answer; each showing of the pane asks again.
    if (container.exists(onDeviceModelAvailabilityProvider))
        container.invalidate(onDeviceModelAvailabilityProvider);
    watch(settingsProvider, [this](const AsyncValue<Setting>& settings) {
        const Setting* row = settings.hasError() ? nullptr : settings.valueOrNull();
        std::optional<std::array<bool, 7>> stored;
        if (row) {
            stored.emplace();
            (*stored)[0] = row->aiAssistEnabled;
            for (const AiFeatureInfo& info : aiFeatures())
                (*stored)[std::size_t(info.feature) + 1] = featureSwitch(*row, info.feature);
        }
        if (stored == stored_) return;
        stored_ = stored;
        refreshFeatures();
        emit changed();
    });
    watch(onDeviceModelAvailabilityProvider, [this](const AsyncValue<OnDeviceModelAvailability>& value) {
        // Loading or failed: the status row is left out.
        std::optional<OnDeviceModelAvailability> availability;
        if (!value.isLoading() && !value.hasError() && value.valueOrNull())
            availability = *value.valueOrNull();
        if (availability == availability_) return;
        availability_ = availability;
        emit statusChanged();
    });
    watch(projectRoutingTallyProvider, [this](const AsyncValue<ProjectRoutingTally>& value) {
        const QString text = value.valueOrNull() ? projectRoutingTallyText(*value.valueOrNull()) : QString();
        if (text == tallyText_) return;
        tallyText_ = text;
        emit tallyChanged();
    });
}

AiAssistSettingsModel::Pending& AiAssistSettingsModel::pendingOf(int which) {
    return pending_[std::size_t(which + 1)];
}

bool AiAssistSettingsModel::shown(int which) const {
    const Pending& pending = pending_[std::size_t(which + 1)];
    if (pending.value) return *pending.value;
    return stored_ && (*stored_)[std::size_t(which + 1)];
}

bool AiAssistSettingsModel::masterOn() const {
    return shown(masterSwitch);
}

QString AiAssistSettingsModel::masterSubtitle() const {
    return masterOn()
               ? QStringLiteral("Each suggestion is separate. Turning one off never removes the manual "
                                "way to do it.")
               : QStringLiteral("All AI suggestions are off. Your per-feature choices are kept for when "
                                "you turn this back on.");
}

QString AiAssistSettingsModel::statusText() const {
    return availability_ ? onDeviceModelStatusText(*availability_) : QString();
}

void AiAssistSettingsModel::refreshFeatures() {
    std::vector<AiFeatureRow> rows;
    const bool editable = isReady() && masterOn();
    for (const AiFeatureInfo& info : aiFeatures())
        rows.push_back({info.feature, shown(int(info.feature)), editable});
    features_.update(rows);
}

void AiAssistSettingsModel::setMasterEnabled(bool enabled) {
    if (!isReady() || !isAttached()) return;
    save(masterSwitch, enabled, setAiAssistEnabled(*container().read(settingsDaoProvider), enabled));
}

void AiAssistSettingsModel::setFeatureEnabled(int index, bool enabled) {
    if (index < 0 || index >= int(aiFeatures().size())) return;
    if (!isReady() || !masterOn() || !isAttached()) return;
    const AiFeature feature = aiFeatures()[std::size_t(index)].feature;
    save(int(feature), enabled,
         setAiFeatureEnabled(*container().read(settingsDaoProvider), feature, enabled));
}

void AiAssistSettingsModel::save(int which, bool enabled, QCoro::Task<void> write) {
    Pending& pending = pendingOf(which);
    pending.value = enabled;
    const int generation = ++pending.generation;
    refreshFeatures();
    emit changed();
    runDetached(awaitWrite(which, generation, std::move(write)), QStringLiteral("Saving an AI switch"));
}

QCoro::Task<void> AiAssistSettingsModel::awaitWrite(int which, int generation, QCoro::Task<void> write) {
    QPointer<AiAssistSettingsModel> self(this);
    const Failure failure = co_await attempt(std::move(write));
    if (!self) co_return;
    Pending& pending = self->pendingOf(which);
    if (pending.generation == generation) pending.value.reset();
    if (failure)
        qCInfo(lcAiAssist).noquote() << "Could not save an AI switch:" << exceptionDetails(failure.error);
    if (failure && self->messenger()) self->messenger()->showSelfDismissing(exceptionMessage(failure.error));
    self->refreshFeatures();
    emit self->changed();
}

} // namespace orvel
