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

// Whether an on-device suggestion feature is on: the master switch and the feature's own switch. False
// while the settings load (or fail to).
extern const ProviderFamily<bool, AiFeature> isAiFeatureEnabledProvider;

// Whether an on-device language model can run the suggestions. None does on this platform, so the switches
// are kept but nothing runs; tests override it.
inline const Provider<bool> onDeviceModelAvailableProvider{"onDeviceModelAvailableProvider",
                                                           [](Ref&) { return false; }};

} // namespace orvel
