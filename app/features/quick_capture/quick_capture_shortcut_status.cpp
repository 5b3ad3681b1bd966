#include "app/features/quick_capture/quick_capture_shortcut_status.h"

#include "app/features/quick_capture/quick_capture_controller.h"

namespace orvel {

QuickCaptureShortcutStatus::QuickCaptureShortcutStatus(QObject* parent) : ViewModel(parent) {}

void QuickCaptureShortcutStatus::bind(ProviderContainer&) {
    watch(quickCaptureShortcutRegisteredProvider, [this](const AsyncValue<bool>& registered) {
        QString state;
        if (registered.isLoading())
            state = QStringLiteral("checking");
        else if (registered.hasValue())
            state = registered.value() ? QStringLiteral("active") : QStringLiteral("unavailable");
        if (state == state_) return;
        state_ = state;
        emit stateChanged();
    });
}

QString QuickCaptureShortcutStatus::text() const {
    if (state_ == QLatin1String("checking")) return QStringLiteral("Checking the shortcut…");
    if (state_ == QLatin1String("active")) return QStringLiteral("Shortcut active.");
    if (state_ == QLatin1String("unavailable"))
        return QStringLiteral("Shortcut unavailable — another app may already use it.");
    return {};
}

} // namespace orvel
