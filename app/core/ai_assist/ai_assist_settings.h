#pragma once

#include "app/core/database/ai_feature.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// The switches of the on-device suggestions. Each writer stores only its own columns (see SettingsDao).
QCoro::Task<void> setAiAssistEnabled(const SettingsDao& settings, bool enabled);
// The feature's own switch; the master switch keeps its value.
QCoro::Task<void> setAiFeatureEnabled(const SettingsDao& settings, AiFeature feature, bool enabled);

// The feature's own switch in the row, whatever the master switch says.
bool featureSwitch(const Setting& settings, AiFeature feature);

// Whether an on-device suggestion feature is on: the master switch and the feature's own switch. False
// while the settings load (or fail to).
extern const ProviderFamily<bool, AiFeature> isAiFeatureEnabledProvider;

} // namespace orvel
