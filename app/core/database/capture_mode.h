#pragma once

#include <QString>
#include <optional>

namespace orvel {

// The modes of the quick-capture palette. The settings row remembers the last one by its name.
enum class CaptureMode { note, task, pin, readLater };

QString captureModeName(CaptureMode mode);
// The mode a stored name stands for; none for text that names no mode (the column is unconstrained).
std::optional<CaptureMode> captureModeFromName(const QString& name);

} // namespace orvel
