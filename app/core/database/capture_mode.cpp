#include "app/core/database/capture_mode.h"

namespace orvel {

QString captureModeName(CaptureMode mode) {
    switch (mode) {
    case CaptureMode::note:
        return QStringLiteral("note");
    case CaptureMode::task:
        return QStringLiteral("task");
    case CaptureMode::pin:
        return QStringLiteral("pin");
    case CaptureMode::readLater:
        return QStringLiteral("readLater");
    }
    return {};
}

std::optional<CaptureMode> captureModeFromName(const QString& name) {
    for (CaptureMode mode : {CaptureMode::note, CaptureMode::task, CaptureMode::pin, CaptureMode::readLater})
        if (captureModeName(mode) == name) return mode;
    return std::nullopt;
}

} // namespace orvel
