#include "app/features/quick_capture/quick_capture_shortcut_status.h"

#include "app/features/quick_capture/quick_capture_controller.h"

namespace orvel {

QuickCaptureShortcutStatus::QuickCaptureShortcutStatus(QObject* parent) : ViewModel(parent) {}

void QuickCaptureShortcutStatus::bind(ProviderContainer&) {
    watch(quickCaptureShortcutRegisteredProvider, [this](const AsyncValue<bool>& registered) {
        State state = Unknown;
        if (registered.isLoading())
            state = Checking;
        else if (registered.hasValue())
            state = registered.value() ? Active : Unavailable;
        if (state == state_) return;
        state_ = state;
        emit stateChanged();
    });
}

QString QuickCaptureShortcutStatus::text() const {
    switch (state_) {
    case Checking:
        return QStringLiteral("Checking the shortcut…");
    case Active:
        return QStringLiteral("Shortcut active.");
    case Unavailable:
        return QStringLiteral("Shortcut unavailable — another app may already use it.");
    case Unknown:
        break;
    }
    return {};
}

} // namespace orvel
