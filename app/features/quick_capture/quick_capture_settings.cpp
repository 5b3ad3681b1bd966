#include "app/features/quick_capture/quick_capture_settings.h"

namespace orvel {

QCoro::Task<void> setCaptureLastMode(const SettingsDao& settings, CaptureMode mode) {
    SettingsCompanion changes;
    changes.captureLastMode = captureModeName(mode);
    return settings.update(std::move(changes));
}

QCoro::Task<void> setCaptureLastProjectId(const SettingsDao& settings,
                                          const std::optional<QString>& projectId) {
    SettingsCompanion changes;
    changes.captureLastProjectId = projectId;
    return settings.update(std::move(changes));
}

} // namespace orvel
