#include "app/features/join_overlay/join_overlay_preview_model.h"

#include "app/core/async/detached.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/clock.h"
#include "app/features/join_overlay/join_overlay_manager.h"
#include "app/features/join_overlay/join_overlay_settings.h"

#include <array>

namespace orvel {

namespace {
constexpr std::array leadChoices{0, 1, 2, 5};
} // namespace

int joinOverlayLeadChoice(int storedMinutes) {
    for (const int minutes : leadChoices)
        if (minutes == storedMinutes) return minutes;
    return 0;
}

JoinOverlayPreviewModel::JoinOverlayPreviewModel(QObject* parent)
    : ViewModel(parent), leadOptions_(new OptionListModel(this)) {
    QList<OptionListModel::Option> options;
    for (const int minutes : leadChoices)
        options.push_back({minutes, minutes == 0 ? QStringLiteral("at start")
                                                 : QStringLiteral("%1 min prior").arg(minutes)});
    leadOptions_->setOptions(options);
}

void JoinOverlayPreviewModel::bind(ProviderContainer&) {
    watch(settingsProvider, [this](const AsyncValue<Setting>& settings) {
        const Setting* row = settings.valueOrNull();
        if (!row) return;
        const int lead = joinOverlayLeadChoice(int(row->joinOverlayLeadMinutes));
        if (enabled_ == row->fullScreenJoinOverlayEnabled &&
            skipNotAttending_ == row->suppressJoinOverlayWhenNotAttending && lead_ == lead)
            return;
        enabled_ = row->fullScreenJoinOverlayEnabled;
        skipNotAttending_ = row->suppressJoinOverlayWhenNotAttending;
        lead_ = lead;
        emit changed();
    });
}

void JoinOverlayPreviewModel::setOverlayEnabled(bool enabled) {
    runDetached(setFullScreenJoinOverlayEnabled(*container().read(settingsDaoProvider), enabled),
                QStringLiteral("Saving the join overlay switch"));
}

void JoinOverlayPreviewModel::setSkipNotAttending(bool skip) {
    runDetached(setSuppressJoinOverlayWhenNotAttending(*container().read(settingsDaoProvider), skip),
                QStringLiteral("Saving whether the overlay skips meetings"));
}

void JoinOverlayPreviewModel::chooseLead(int minutes) {
    runDetached(setJoinOverlayLeadMinutes(*container().read(settingsDaoProvider), minutes),
                QStringLiteral("Saving how early the overlay appears"));
}

void JoinOverlayPreviewModel::preview() {
    container().read(joinOverlayManagerProvider)->showDemo(sampleJoinOverlayCards(clockNow()));
}

} // namespace orvel
